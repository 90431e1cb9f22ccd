// twoStageScan: tokenize_bench's bare scan done the other way round, as a
// floor for a tokenizer that classifies the text before walking it.
//
// Stage one classifies 64 characters at a time into bit masks (white
// space, name delimiters; 16 characters per vector compare where SSE2 is
// there) and writes the start of every run into a small index, one block
// of 4 KB at a time.  Stage two walks the index and reads the character at
// each start.  A run is what the bare scan counts: a stretch of characters
// that are neither white space nor name delimiters, or one name delimiter
// that is not white space.
//
// Neither stage depends on where the previous run ended, so the processor
// overlaps the work of many runs; a tokenizer that finds each token from
// the end of the last one cannot.  The count equals the bare scan's.
#ifndef NUV_BENCH_TWO_STAGE_SCAN_H
#define NUV_BENCH_TWO_STAGE_SCAN_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "nuv.h"

namespace twostage {

struct Classes {
    uint64_t white;    // bit i: character i is white space
    uint64_t nameEnd;  // bit i: character i ends a plain name
};

// The classes of the 64 characters at `p`.
inline Classes classify(const char* p) {
    Classes m{0, 0};
#if defined(__SSE2__)
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i blank = _mm_cmpeq_epi8(x, _mm_set1_epi8(' '));
        // Tab to carriage return are 9 to 13: x - 9 is at most 4, unsigned.
        const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8('\t'));
        const __m128i control =
            _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8('\r' - '\t')), shifted);
        const __m128i a = _mm_or_si128(blank, _mm_cmpeq_epi8(x, _mm_set1_epi8(',')));
        const __m128i b = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('}')),
                                       _mm_cmpeq_epi8(x, _mm_set1_epi8('=')));
        const __m128i c = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('[')),
                                       _mm_cmpeq_epi8(x, _mm_set1_epi8('\n')));
        const __m128i d = _mm_cmpeq_epi8(x, _mm_set1_epi8(']'));
        const __m128i nameEnd = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        const int shift = 16 * i;
        m.white |= uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(blank, control)))) << shift;
        m.nameEnd |= uint64_t(unsigned(_mm_movemask_epi8(nameEnd))) << shift;
    }
#else
    for (int i = 0; i < 64; ++i) {
        if (Nuv_FilterStrstream::isWhite(p[i])) m.white |= uint64_t(1) << i;
        if (NUV_PARSE_NAME_END.contains(p[i])) m.nameEnd |= uint64_t(1) << i;
    }
#endif
    return m;
}

// The number of runs in [p, end).
inline size_t countRuns(const char* p, const char* end) {
    const size_t kBlocks = 64;  // a chunk of 4 KB
    uint16_t index[kBlocks * 64];
    size_t runs = 0;
    uint64_t carry = 0;  // 1 when the last character before the block is in a name run
    while (p < end) {
        const char* const chunk = p;
        size_t n = 0;
        for (size_t block = 0; block < kBlocks && p < end; ++block, p += 64) {
            Classes m;
            if (end - p >= 64) {
                m = classify(p);
            } else {
                // The last block: white space after the end starts nothing.
                char padded[64];
                std::memset(padded, ' ', sizeof padded);
                std::memcpy(padded, p, size_t(end - p));
                m = classify(padded);
            }
            const uint64_t name = ~m.white & ~m.nameEnd;
            const uint64_t delimiter = m.nameEnd & ~m.white;
            uint64_t starts = delimiter | (name & ~((name << 1) | carry));
            carry = name >> 63;
            const uint16_t offset = uint16_t(p - chunk);
            while (starts != 0) {
                index[n++] = uint16_t(offset + __builtin_ctzll(starts));
                starts &= starts - 1;
            }
        }
        size_t found = 0;
        for (size_t i = 0; i < n; ++i) found += chunk[index[i]] != '\0';
        runs += found;
    }
    return runs;
}

}  // namespace twostage

#endif  // NUV_BENCH_TWO_STAGE_SCAN_H
