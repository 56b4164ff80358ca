// zelstrata: rock layers, an erodibility that varies with height and in space.
// The rock is a stack of beds: each couplet of `period` height units is hard
// rock for its lower `hardShare` and soft rock above, starting at height
// `base`. The beds dip by `dip` degrees towards `dipAzimuth` (degrees from the
// u axis, world units across), each couplet's thickness varies by up to
// `variation` of the period (seeded), and a noise field of `noise` octaves'
// strength multiplies the whole by 2^(noise x fBm) in space. The river solver
// takes the result as its per-vertex factor of K. The beds are fixed in the
// rock: as the land rises under uplift they rise with it, so a rock height is
// the height less what the vertex has been raised since the run began.
// Depends on the gradient noise and the worker pool; the grid settings are read by
// zelStrataSettings.
#pragma once
#include <cstdint>
#include <vector>

struct zelStrata {
  double hard = 1, soft = 1;           // factors of K in hard and in soft rock
  double period = 0, hardShare = 0.5;  // height units per couplet (0: no beds), share of it hard
  double base = 0;                     // height where a hard bed begins
  double dip = 0, dipAzimuth = 0;      // degrees
  double variation = 0;                // 0..1: how far a couplet's thickness varies
  uint32_t seed = 0;                   // of the thickness variation and the noise field
  double noise = 0, noiseWavelength = 0.25;  // field strength (octaves of 2) and wavelength, land sides
};

// The Landform settings (their keywords keep them in range).
zelStrata zelStrataSettings();
// True when the rock is not the same everywhere (beds or a noise field).
bool zelStrataOn(const zelStrata& s);
// Factor of K of the beds alone at rock height r (the dip and the field not applied).
double zelStrataBedFactor(const zelStrata& s, double r);

// What a run keeps: each vertex's bed shift (dip), its field factor, how far
// it has been raised and the factors of the current step.
struct zelStrataRun {
  zelStrata s;
  std::vector<float> shift, field, lifted, factor;
};
// Sets up a run on a side x side land, vertices `spacing` world units apart
// with the land's centre at grid index `centre`; (u0, v0) is the land's
// corner in land sides, where the noise field is taken.
void zelStrataBegin(zelStrataRun& run, const zelStrata& s, int side, double spacing, double centre, double u0,
                    double v0);
// The factors of K for heights z as they stand (one per vertex).
const float* zelStrataFactors(zelStrataRun& run, const float* z);
// Adds a step's uplift to the rock: `uplift` everywhere, times share[i] when given.
void zelStrataLift(zelStrataRun& run, double uplift, const float* share);
