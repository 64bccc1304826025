#include "platform/media/BgrxToYuv.h"

#include <immintrin.h>

namespace platform::media {

namespace {

// BT.601 limited range. Luma with 7-bit coefficients (so that a pixel's sum
// fits the 16-bit lanes of the vector code), chroma with 8-bit ones.
constexpr int kYb = 12, kYg = 65, kYr = 33; // sum 110: white is 235
constexpr int kUb = 112, kUg = -74, kUr = -38;
constexpr int kVb = -18, kVg = -94, kVr = 112;

inline uint8_t luma(const uint8_t* p)
{
    return uint8_t(((kYb * p[0] + kYg * p[1] + kYr * p[2] + 64) >> 7) + 16);
}

inline uint8_t average(int a, int b)
{
    return uint8_t((a + b + 1) >> 1);
}

// Chroma of the 2 x 2 block whose top-left pixel is `top`: rows averaged
// first, then the two columns, rounding up as the vector code does.
void chroma(const uint8_t* top, const uint8_t* bottom, uint8_t* u, uint8_t* v)
{
    int bgr[3];
    for (int c = 0; c < 3; ++c)
        bgr[c] = average(average(top[c], bottom[c]), average(top[4 + c], bottom[4 + c]));
    *u = uint8_t(((kUb * bgr[0] + kUg * bgr[1] + kUr * bgr[2] + 128) >> 8) + 128);
    *v = uint8_t(((kVb * bgr[0] + kVg * bgr[1] + kVr * bgr[2] + 128) >> 8) + 128);
}

// Two rows of pixels [from, width) one by one.
void convertRowsScalar(const uint8_t* top, const uint8_t* bottom, int from, int width, uint8_t* y0, uint8_t* y1,
                       uint8_t* u, uint8_t* v)
{
    for (int x = from; x < width; x += 2) {
        y0[x] = luma(top + 4 * x);
        y0[x + 1] = luma(top + 4 * x + 4);
        y1[x] = luma(bottom + 4 * x);
        y1[x + 1] = luma(bottom + 4 * x + 4);
        chroma(top + 4 * x, bottom + 4 * x, u + x / 2, v + x / 2);
    }
}

constexpr int kPixelsPerStep = 32;

// The vector code: 32 pixels of two rows a step. Compiled for AVX2 and only
// called when the processor has it.
#pragma GCC push_options
#pragma GCC target("avx2")

__m256i lumaOf32(const uint8_t* p)
{
    const __m256i coefficients = _mm256_set1_epi32(kYb | (kYg << 8) | (kYr << 16));
    const __m256i a = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), coefficients);
    const __m256i b = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), coefficients);
    const __m256i c = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64)), coefficients);
    const __m256i d = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 96)), coefficients);
    const __m256i round = _mm256_set1_epi16(64);
    // Per lane: pixels 0-3, 8-11 | 4-7, 12-15 (and 16-19, 24-27 | 20-23, 28-31).
    const __m256i ab = _mm256_srli_epi16(_mm256_add_epi16(_mm256_hadd_epi16(a, b), round), 7);
    const __m256i cd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_hadd_epi16(c, d), round), 7);
    const __m256i packed = _mm256_packus_epi16(ab, cd);
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    return _mm256_add_epi8(ordered, _mm256_set1_epi8(16));
}

// Eight pixels of two rows become four 2 x 2 averages, each in an even dword.
__m256i blockAverages(const uint8_t* top, const uint8_t* bottom)
{
    const __m256i rows = _mm256_avg_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top)),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom)));
    return _mm256_avg_epu8(rows, _mm256_shuffle_epi32(rows, _MM_SHUFFLE(2, 3, 0, 1)));
}

__m256i chromaSums(__m256i x, __m256i y, int b, int g, int r)
{
    const __m256i coefficients = _mm256_set1_epi32((b & 0xff) | ((g & 0xff) << 8) | ((r & 0xff) << 16));
    const __m256i sums =
        _mm256_hadd_epi16(_mm256_maddubs_epi16(x, coefficients), _mm256_maddubs_epi16(y, coefficients));
    const __m256i scaled = _mm256_srai_epi16(_mm256_add_epi16(sums, _mm256_set1_epi16(128)), 8);
    return _mm256_add_epi16(scaled, _mm256_set1_epi16(128));
}

// The even dwords of p, then of q, lane by lane.
__m256i pick(__m256i p, __m256i q)
{
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(p), _mm256_castsi256_ps(q), _MM_SHUFFLE(2, 0, 2, 0)));
}

void chromaOf32(const uint8_t* top, const uint8_t* bottom, uint8_t* u, uint8_t* v)
{
    // Blocks q0..q15; per lane x holds q0,q1,q4,q5 | q2,q3,q6,q7 and y the next eight.
    const __m256i x = pick(blockAverages(top, bottom), blockAverages(top + 32, bottom + 32));
    const __m256i y = pick(blockAverages(top + 64, bottom + 64), blockAverages(top + 96, bottom + 96));
    const __m256i packed = _mm256_packus_epi16(chromaSums(x, y, kUb, kUg, kUr), chromaSums(x, y, kVb, kVg, kVr));
    // U of both lanes into the low lane, V into the high one, then the pairs in order.
    const __m256i split = _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i order = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3, 10,
                                           11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i ordered = _mm256_shuffle_epi8(split, order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(u), _mm256_castsi256_si128(ordered));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v), _mm256_extracti128_si256(ordered, 1));
}

int convertRowsAvx2(const uint8_t* top, const uint8_t* bottom, int width, uint8_t* y0, uint8_t* y1, uint8_t* u,
                    uint8_t* v)
{
    int x = 0;
    for (; x + kPixelsPerStep <= width; x += kPixelsPerStep) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y0 + x), lumaOf32(top + 4 * x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(y1 + x), lumaOf32(bottom + 4 * x));
        chromaOf32(top + 4 * x, bottom + 4 * x, u + x / 2, v + x / 2);
    }
    return x;
}

#pragma GCC pop_options

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace

void convertBgrxToYuv420(const uint8_t* bgrx, int stride, int width, int height, const YuvPlanes& out, bool allowSimd)
{
    const bool simd = allowSimd && hasAvx2();
    for (int row = 0; row + 1 < height; row += 2) {
        const uint8_t* top = bgrx + size_t(row) * stride;
        const uint8_t* bottom = top + stride;
        uint8_t* y0 = out.y + size_t(row) * out.yStride;
        uint8_t* y1 = y0 + out.yStride;
        uint8_t* u = out.u + size_t(row / 2) * out.uStride;
        uint8_t* v = out.v + size_t(row / 2) * out.vStride;
        const int done = simd ? convertRowsAvx2(top, bottom, width, y0, y1, u, v) : 0;
        convertRowsScalar(top, bottom, done, width, y0, y1, u, v);
    }
}

} // namespace platform::media
