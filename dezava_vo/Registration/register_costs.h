#ifndef DEZAVA_VO_REGISTER_COSTS_H
#define DEZAVA_VO_REGISTER_COSTS_H

// Inside the registration: the costs. Each sample is carried into the
// source's voxels, the source interpolated there (trilinearly, with its
// gradient), and the cost computed over the samples that land inside the
// source (and its mask). The derivative follows the chain: the cost's
// derivative by each sample's source value, times the source's gradient
// there, gathered onto the map's twelve numbers.
//
// A step is two passes over fixed chunks of samples that threads share:
// the first interpolates and sums each chunk's statistics (moments, class
// sums or a joint histogram), the second the derivative; chunks are summed
// in their order, so the cost is the same whatever the number of threads.
// Only the carrying and the gathering know the map is linear: a grid
// transform would bring its own two.

#include <cstdint>
#include <vector>

#include "Prog_utils/basic.h"
#include "Prog_utils/thread_pool.h"
#include "Registration/register_affine.h"
#include "Registration/register_image.h"
#include "Registration/register_samples.h"
#include "Registration/register_volumes.h"

class register_cost_function {
  public:
    // The cost kind over samples carried into source (both kept by
    // reference; they must outlive this). n_bins as register_options has it.
    // With a pool, its threads share the work (n_threads is then ignored);
    // without, threads are made for each evaluation.
    register_cost_function(Register_cost kind, int n_bins, const register_samples &samples,
                           const register_image &source, int n_threads,
                           thread_pool *pool = nullptr);

    // The cost with sample point p carried to source voxel map(p). When
    // gradient is not null, its twelve numbers become the cost's derivative
    // by the map's. HUGE_VAL (gradient 0) when fewer than minimum_inside()
    // samples land inside. n_inside (when not null): how many did.
    Real evaluate(const affine_map &map, affine_map *gradient, int64_t *n_inside);

    // Samples that must land inside for a cost to count.
    int64_t minimum_inside() const;
    int64_t n_evaluations() const { return n_evaluations_; }

  private:
    struct chunk_job;
    static void first_pass(void *data, int64_t first, int64_t end, int thread);
    static void second_pass(void *data, int64_t first, int64_t end, int thread);
    void run_chunks(void (*pass)(void *, int64_t, int64_t, int), chunk_job *job);

    int stats_size() const;
    void add_sample_stats(Real *stats, int64_t s, Real g) const;
    // The cost from the summed statistics; prepares the weights of the
    // derivative when asked.
    Real cost_of(const Real *stats, bool prepare_weights);
    // The cost's derivative by the source value of inside sample s.
    Real weight_of(int64_t s) const;

    Register_cost kind_;
    int n_bins_;
    const register_samples &samples_;
    const register_image &source_;
    int n_threads_;
    thread_pool *pool_;
    int64_t chunk_size_ = 1;
    int64_t n_chunks_ = 0;
    int64_t n_evaluations_ = 0;

    // Per sample: the lower of its two target classes and its share in the
    // upper one, and, while a step runs, whether it is inside, its source
    // value and gradient.
    std::vector<int> target_class_;
    std::vector<float> target_share_;
    std::vector<unsigned char> inside_;
    std::vector<float> source_value_;
    std::vector<float> source_gradient_;
    std::vector<Real> chunk_stats_;
    std::vector<int64_t> chunk_inside_; // samples inside, per chunk

    // Bins of the source's values (the correlation ratio's classes and the
    // mutual information's): centres from
    // source_low_, bin_width_ apart.
    Real source_low_ = 0.0, bin_width_ = 1.0;
    // The weights of the derivative, from cost_of: for normalised
    // correlation {mean f, mean g, 1 / sqrt(Sff Sgg), rho / Sgg}; for the
    // correlation ratio, for each way round, each class's count and mean,
    // then the mean, the ratio and 1 / (the sum of squares); for mutual
    // information a table over the joint histogram's cells.
    std::vector<Real> weights_;
    // The correlation ratio's way round that counts, 1 and 0.
    Real ratio_share_[2] = {1.0, 0.0};
};

#endif
