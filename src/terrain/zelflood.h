// zelflood: where water goes on a height field. A priority flood from the
// outlets (the border and, optionally, every vertex at or below a sea level)
// fills each depression up to its spill point, so lakes fill and spill. With
// floodOnlyPits the flood runs only when some vertex inside has no lower
// neighbour (a pit or a flat): a land without pits holds no lake, and its
// water surface is the land itself (the flood's buckets of height would
// raise a few vertices by up to one bucket where no depression is). Then every vertex gets
// one receiver, the drainage tree is put in stack order basin by basin (each
// outlet followed by the vertices that drain to it, every vertex after its
// receiver) and the drainage area is summed down each tree. Every step is
// linear in the vertex count: the flood keeps its open vertices in buckets of
// height (a quantum of 1/n of the relief), first in first out within a bucket.
//
// Receivers follow the steepest descent of the filled surface as D-infinity
// sees it (Tarboton's eight triangular facets): the flow direction falls
// between two neighbours, and with jitter j the lower of the pair is chosen
// at random with a chance that makes the mean direction the true one (j = 1),
// or the nearer of the two (j = 0, steepest-descent routing along the grid's
// eight directions). The random numbers are a hash of the vertex and a seed,
// so a seed gives one routing whatever the thread count. On flats and lakes
// the receiver is the vertex the flood came from, which leads to the spill.
//
// The pit test, the receivers, the stack order and the areas run on the
// worker pool (basins are independent trees); the flood runs on one thread.
// Every result is the same at any thread count.
//
// Arrays are side x side, index u * side + v. Depends on the worker pool.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

struct zelDrainage {
  int side = 0;
  std::vector<float> filled;  // water surface: height, raised to the spill level in lakes
  std::vector<int> receiver;  // vertex each one drains to; itself at an outlet
  std::vector<int> order;     // stack order: basin after basin, each outlet first, every vertex after its receiver
  std::vector<int> basinStart;  // basin b is order[basinStart[b] .. basinStart[b + 1]); its outlet comes first
  std::vector<float> area;    // drainage area in vertices, the vertex itself included
  std::vector<char> outlet;   // 1 on the border and the sea
  bool floodOnlyPits = false;  // set by the caller: flood only a land with pits (else every routing)
  bool flooded = false;       // the last routing ran the priority flood
};

// Routes the water of z (side x side) into d. Vertices on the border and those
// at or below seaLevel are outlets. A non-finite height counts as the lowest.
void zelComputeDrainage(const float* z, int side, float seaLevel, double jitter, uint32_t seed, zelDrainage& d);
// True when the vertex at index i is an outlet of d.
inline bool zelIsOutlet(const zelDrainage& d, int i) { return d.receiver[i] == i; }
// Basins of the last routing.
inline int zelBasinCount(const zelDrainage& d) { return (int)d.basinStart.size() - 1; }
// Calls body(first, last) on disjoint ranges of basins that together cover all
// of them, on the worker pool: a basin's tree never reaches another's vertices.
void zelForEachBasins(const zelDrainage& d, const std::function<void(int, int)>& body);
// Horizontal distance from vertex i to its receiver, in vertex spacings (1 or sqrt 2).
double zelReceiverDistance(const zelDrainage& d, int i);
