// zellayer: one per-vertex grid layer of side x side elements in a single heap
// block, indexed [u][v] with u first like a two-dimensional array: operator[]
// gives the row of u, so layer[u][v] reads as it would on a fixed array.
//
// The storage is calloc'ed: a fresh layer reads as zeros and costs no memory
// until its pages are touched, as static arrays did. Elements must be plain
// data (they are zeroed and copied byte for byte).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <span>
#include <type_traits>
#include <utility>  // std::swap

template <class T>
class zelLayer {
  static_assert(std::is_trivially_copyable_v<T>, "layer elements are copied byte for byte");

 public:
  constexpr zelLayer() = default;
  zelLayer(const zelLayer&) = delete;
  zelLayer& operator=(const zelLayer&) = delete;
  ~zelLayer() { std::free(cells_); }

  T* operator[](int u) { return cells_ + static_cast<std::ptrdiff_t>(u) * side_; }
  const T* operator[](int u) const { return cells_ + static_cast<std::ptrdiff_t>(u) * side_; }

  int side() const { return side_; }
  size_t count() const { return static_cast<size_t>(side_) * side_; }
  size_t bytes() const { return count() * sizeof(T); }
  T* data() { return cells_; }
  const T* data() const { return cells_; }
  // Every element in memory order ([0][0], [0][1], ...).
  std::span<T> cells() { return {cells_, count()}; }
  std::span<const T> cells() const { return {cells_, count()}; }

  // Replaces the storage by side x side zeroed elements; false (the old
  // storage kept) when the memory cannot be had.
  bool allocate(int side) {
    T* fresh = static_cast<T*>(std::calloc(static_cast<size_t>(side) * side, sizeof(T)));
    if (fresh == nullptr) return false;
    std::free(cells_);
    cells_ = fresh;
    side_ = side;
    return true;
  }
  void clear() { std::memset(static_cast<void*>(cells_), 0, bytes()); }
  // Copies every element of a layer of the same side.
  void copyFrom(const zelLayer& other) { std::memcpy(static_cast<void*>(cells_), other.cells_, bytes()); }
  // Copies rows u0 .. u1-1 of a layer of the same side.
  void copyRowsFrom(const zelLayer& other, int u0, int u1) {
    std::memcpy(static_cast<void*>((*this)[u0]), other[u0], static_cast<size_t>(u1 - u0) * side_ * sizeof(T));
  }
  // Gives the storage back: the layer is empty (side 0) until allocated again.
  void release() {
    std::free(cells_);
    cells_ = nullptr;
    side_ = 0;
  }
  // Exchanges the storage (and side) of two layers; nothing is copied.
  void swap(zelLayer& other) {
    std::swap(cells_, other.cells_);
    std::swap(side_, other.side_);
  }

 private:
  T* cells_ = nullptr;
  int side_ = 0;
};
