#pragma once
// PcaTables: the principal-component tables of the four channels: per channel an
// S x S eigenvector matrix (column k is component k, row i the weight of sample i)
// and the S sample means. The feature set owns them; "PCA" calculators read them
// through a reference to the set's tables, so new tables reach existing calculators.
// A channel without tables holds a null matrix and no means. One thread at a time
// writes; reading from several threads at once is safe.

#include <array>
#include <memory>
#include <vector>

#include <gsl/gsl_matrix.h>

struct GslMatrixFree {
    void operator()(gsl_matrix* matrix) const { gsl_matrix_free(matrix); }
};
using GslMatrixPtr = std::unique_ptr<gsl_matrix, GslMatrixFree>;

constexpr int PcaMaxChannels = 4;

using PcaEigenvectorTable = std::array<GslMatrixPtr, PcaMaxChannels>;
using PcaMeanTable = std::array<std::vector<double>, PcaMaxChannels>;
