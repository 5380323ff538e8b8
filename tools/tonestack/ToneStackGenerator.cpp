// Derives the preamplifier's tone-stack coefficient table from the passive
// network in ToneStackNetlist.h and writes it as a C++ source fragment.
//
// N(s) and D(s) are found exactly (up to double rounding, in a fixed order)
// by the matrix-tree theorem: D = sum over spanning trees, N = sum over the
// spanning two-forests that separate ground from input and output, each term
// the product of the capacitors' sC in the forest and the resistances outside
// it. Every coefficient is then a polynomial in s (degree <= 5, one per
// capacitor) and in the controls T, B, V (degree <= 2). After normalising
// D's constant term at T = B = V = 0 to 1, the bilinear transform with
// K = 2 fs gives digital coefficients that are polynomials in fs of degree
// <= 5; only the non-zero ones are written, as hexadecimal floats.

#include "ToneStackNetlist.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using namespace Vantrel::ToneStack;

constexpr int kOrder = 5;
constexpr int kCtl = 3; // degree 0..2 per control

// Dense polynomial in s, T, B, V.
struct Poly
{
    double c[kOrder + 1][kCtl][kCtl][kCtl] = {};
};

// A term of the expansion: one monomial coefficient with the powers of s
// and the controls, kept as a small product being built.
struct Term
{
    double coef = 1.0;
    int s = 0;
    // Linear factors (a + b x) per control, multiplied out incrementally.
    double ctl[3][kCtl] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    int ctlDeg[3] = {0, 0, 0};
};

int ControlIndex(Control c)
{
    return c == Control::Treble ? 0 : (c == Control::Bass ? 1 : 2);
}

void MultiplyLinear(Term& t, int idx, double a, double b)
{
    double next[kCtl] = {0, 0, 0};
    for (int d = 0; d <= t.ctlDeg[idx]; ++d)
    {
        next[d] += a * t.ctl[idx][d];
        if (d + 1 < kCtl)
            next[d + 1] += b * t.ctl[idx][d];
        else if (b != 0.0 && t.ctl[idx][d] != 0.0)
        {
            std::fprintf(stderr, "control degree above 2\n");
            std::exit(1);
        }
    }
    for (int d = 0; d < kCtl; ++d)
        t.ctl[idx][d] = next[d];
    if (b != 0.0)
        ++t.ctlDeg[idx];
}

// Resistance of element e as a linear polynomial (a + b x) in its control.
void MultiplyResistance(Term& t, const Element& e)
{
    if (e.control == Control::None)
    {
        t.coef *= e.value;
        return;
    }
    const int idx = ControlIndex(e.control);
    if (e.complement)
        MultiplyLinear(t, idx, e.value + e.end, -e.value);
    else
        MultiplyLinear(t, idx, e.end, e.value);
}

void Accumulate(Poly& p, const Term& t)
{
    for (int i = 0; i < kCtl; ++i)
        for (int j = 0; j < kCtl; ++j)
            for (int k = 0; k < kCtl; ++k)
                p.c[t.s][i][j][k] += t.coef * t.ctl[0][i] * t.ctl[1][j] * t.ctl[2][k];
}

struct UnionFind
{
    int parent[kNodeCount];
    UnionFind()
    {
        for (int i = 0; i < kNodeCount; ++i)
            parent[i] = i;
    }
    int Find(int x)
    {
        while (parent[x] != x)
            x = parent[x] = parent[parent[x]];
        return x;
    }
    bool Join(int a, int b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return false;
        parent[a] = b;
        return true;
    }
};

// Visits every subset of `size` elements in lexicographic order.
template <class F> void ForEachSubset(int size, F&& visit)
{
    std::vector<int> idx(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        idx[static_cast<std::size_t>(i)] = i;
    for (;;)
    {
        visit(idx);
        int i = size - 1;
        while (i >= 0 && idx[static_cast<std::size_t>(i)] == kElementCount - size + i)
            --i;
        if (i < 0)
            return;
        ++idx[static_cast<std::size_t>(i)];
        for (int j = i + 1; j < size; ++j)
            idx[static_cast<std::size_t>(j)] = idx[static_cast<std::size_t>(j - 1)] + 1;
    }
}

Term ForestTerm(const std::vector<int>& forest, bool skipSource)
{
    bool inForest[kElementCount] = {};
    for (int e : forest)
        inForest[e] = true;
    Term t;
    for (int e = 0; e < kElementCount; ++e)
    {
        const Element& el = kElements[e];
        if (el.kind == Kind::Capacitor)
        {
            if (inForest[e])
            {
                t.coef *= el.value;
                ++t.s;
            }
        }
        else if (!inForest[e] && !(skipSource && e == kSourceElement))
        {
            MultiplyResistance(t, el);
        }
    }
    return t;
}

void Derive(Poly& num, Poly& den)
{
    ForEachSubset(kNodeCount - 1,
                  [&](const std::vector<int>& subset)
                  {
                      UnionFind uf;
                      for (int e : subset)
                          if (!uf.Join(kElements[e].a, kElements[e].b))
                              return;
                      Accumulate(den, ForestTerm(subset, false));
                  });
    ForEachSubset(kNodeCount - 2,
                  [&](const std::vector<int>& subset)
                  {
                      UnionFind uf;
                      for (int e : subset)
                          if (!uf.Join(kElements[e].a, kElements[e].b))
                              return;
                      // Two trees: ground in one, input and output together in the other.
                      const int g = uf.Find(0);
                      const int in = uf.Find(kInputNode);
                      if (in == g || uf.Find(kOutputNode) != in)
                          return;
                      Accumulate(num, ForestTerm(subset, true));
                  });
}

// Coefficient of z^-j in (1 - z^-1)^k (1 + z^-1)^(n-k).
double BilinearWeight(int k, int j, int n)
{
    std::vector<double> p(static_cast<std::size_t>(n + 1), 0.0);
    p[0] = 1.0;
    int deg = 0;
    auto mul = [&](double sign)
    {
        for (int i = deg + 1; i >= 1; --i)
            p[static_cast<std::size_t>(i)] += sign * p[static_cast<std::size_t>(i - 1)];
        ++deg;
    };
    for (int i = 0; i < k; ++i)
        mul(-1.0);
    for (int i = 0; i < n - k; ++i)
        mul(1.0);
    return p[static_cast<std::size_t>(j)];
}

struct Entry
{
    int denominator;
    int power;
    int treble;
    int bass;
    int volume;
    std::array<double, kOrder + 1> fs;
};

void Emit(const Poly& p, int denominator, double norm, std::vector<Entry>& out)
{
    for (int j = 0; j <= kOrder; ++j)
        for (int t = 0; t < kCtl; ++t)
            for (int b = 0; b < kCtl; ++b)
                for (int v = 0; v < kCtl; ++v)
                {
                    Entry e{denominator, j, t, b, v, {}};
                    bool any = false;
                    for (int k = 0; k <= kOrder; ++k)
                    {
                        // s^k -> K^k = 2^k fs^k
                        const double w = BilinearWeight(k, j, kOrder);
                        const double c = p.c[k][t][b][v] / norm * std::ldexp(1.0, k) * w;
                        e.fs[static_cast<std::size_t>(k)] = c;
                        any = any || c != 0.0;
                    }
                    if (any)
                        out.push_back(e);
                }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    Poly num, den;
    Derive(num, den);
    const double norm = den.c[0][0][0][0];
    if (!(norm > 0.0))
    {
        std::fprintf(stderr, "tone stack: the network has no DC path at T = B = V = 0\n");
        return 1;
    }
    // Numerators must be proportional to the volume position.
    for (int k = 0; k <= kOrder; ++k)
        for (int t = 0; t < kCtl; ++t)
            for (int b = 0; b < kCtl; ++b)
                if (num.c[k][t][b][0] != 0.0 || num.c[k][t][b][2] != 0.0)
                {
                    std::fprintf(stderr, "tone stack: numerator not linear in the volume\n");
                    return 1;
                }

    std::vector<Entry> entries;
    Emit(num, 0, norm, entries);
    Emit(den, 1, norm, entries);

    FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr)
    {
        std::fprintf(stderr, "tone stack: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(f, "// Generated by tools/tonestack from ToneStackNetlist.h. Do not edit.\n");
    std::fprintf(f, "// Fields: denominator, power of z^-1, treble, bass and volume powers,\n");
    std::fprintf(f, "// then the coefficient as a polynomial in fs, constant term first.\n");
    std::fprintf(f, "constexpr int kToneStackTableSize = %d;\n", static_cast<int>(entries.size()));
    std::fprintf(f, "constexpr ToneStackTerm kToneStackTable[kToneStackTableSize] = {\n");
    for (const Entry& e : entries)
    {
        std::fprintf(f, "    {%d, %d, %d, %d, %d, {", e.denominator, e.power, e.treble, e.bass, e.volume);
        for (int k = 0; k <= kOrder; ++k)
            std::fprintf(f, "%s%a", k == 0 ? "" : ", ", e.fs[static_cast<std::size_t>(k)]);
        std::fprintf(f, "}},\n");
    }
    std::fprintf(f, "};\n");
    if (std::fclose(f) != 0)
        return 1;

    // The leading denominator coefficient at T = B = V = 0, next to the
    // original network's row, for comparison.
    std::printf("tone stack: %d coefficients\n", static_cast<int>(entries.size()));
    std::printf("tone stack: a0(T=B=V=0) =");
    for (const Entry& e : entries)
        if (e.denominator == 1 && e.power == 0 && e.treble == 0 && e.bass == 0 && e.volume == 0)
            for (int k = 0; k <= kOrder; ++k)
                std::printf(" %+.12g fs^%d", e.fs[static_cast<std::size_t>(k)], k);
    std::printf("\ntone stack: reference row = +1 fs^0 +0.605112 fs^1 +0.029208636292 fs^2 "
                "+4.88000757844e-05 fs^3 +2.06972869124e-08 fs^4 +2.3207754e-12 fs^5\n");
    return 0;
}
