#ifndef DEZAVA_VO_DISJOINT_SETS_H
#define DEZAVA_VO_DISJOINT_SETS_H

// Items joined into sets (union-find): the connected pieces of meshes and of
// voxel masks. The lowest item of a set is its root, so roots do not depend
// on the order of the joins.

#include <cstddef>
#include <vector>

template <typename Index> class DisjointSets {
  public:
    // n items, each a set of its own. Throws std::bad_alloc.
    explicit DisjointSets(size_t n) : parent_(n) {
        for (size_t i = 0; i < n; ++i)
            parent_[i] = (Index)i;
    }

    // A new item, a set of its own; its number.
    Index add() {
        parent_.push_back((Index)parent_.size());
        return parent_.back();
    }

    size_t size() const { return parent_.size(); }

    Index root(Index item) {
        while (parent_[item] != item) {
            parent_[item] = parent_[parent_[item]];
            item = parent_[item];
        }
        return item;
    }

    void join(Index a, Index b) {
        a = root(a);
        b = root(b);
        if (a < b)
            parent_[b] = a;
        else if (b < a)
            parent_[a] = b;
    }

  private:
    std::vector<Index> parent_;
};

#endif
