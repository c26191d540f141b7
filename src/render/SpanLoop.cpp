#include "render/SpanLoop_groups.h"

void drawSpanPlain(const SpanTarget& target, const SpanRun& run)
{
    float w = run.w;
    float uw = run.uw;
    float vw = run.vw;
    size_t index = run.index;
    const bool marks = target.coverage == Coverage::Marks;
    const bool under = target.coverage == Coverage::Under;
    uint8_t* mask = target.mask;
    for (int32_t k = 0; k < run.count; ++k, ++index) {
        const float z = 1.0f / w;
        const uint8_t state = under ? mask[index] : MaskByte::unmarked;
        // Under the marks a stored depth counts only once the mask says backdropDepth; until then
        // the buffer may hold stale values.
        const float stored = under && state != MaskByte::backdropDepth ? clearedDepth : target.depth[index];
        if (state == MaskByte::coloured) {
            // Covered: nothing of this pixel is touched.
        } else if (z <= stored) {
            // Written before the texel is tested, so a pixel left uncoloured still hides what lies
            // behind it.
            target.depth[index] = z;
            if (under) {
                mask[index] = MaskByte::backdropDepth;
            }
            const float fu = z * uw;
            const float fv = z * vw;
            // Truncation turns -0.4 into texel 0, hence the bound of -1; testing first keeps the
            // conversions below in range.
            if (fu > -1.0f && fu < target.limitU && fv > -1.0f && fv < target.limitV) {
                const size_t t = (size_t(int32_t(fv)) << target.shift) + size_t(int32_t(fu));
                const uint8_t* texel = target.keyed ? target.texels + 4 * t : target.texels + 3 * t;
                if (!target.keyed || texel[3] == 1) {
                    uint8_t* pixel = run.frame + 3 * index;
                    pixel[0] = texel[2];
                    pixel[1] = texel[1];
                    pixel[2] = texel[0];
                    if (marks) {
                        mask[index] = MaskByte::coloured;
                    }
                }
            }
        }
        w += target.dwdx;
        uw += target.duwdx;
        vw += target.dvwdx;
    }
}

void drawSpanRuns(const SpanTarget& target, const SpanRun* runs, int32_t count)
{
    drawRunsOf<4>(target, runs, count);
}

// WebAssembly's vectors are 128 bits wide: a group of eight is two groups of
// four with twice the values live at once, and the tour ran a sixth slower
// in them under node than in groups of four.
bool wideSpanRuns()
{
#if defined(__wasm__)
    return false;
#else
    return lanes::wideLanesRun();
#endif
}

// Eight mask bytes at a time from the end: the first word with a byte that is
// not coloured holds the span's last pixel to draw.
int32_t uncoveredLength(const uint8_t* mask, int32_t count)
{
    const uint64_t colouredBytes = lanes::everyByte * MaskByte::coloured;
    int32_t end = count;
    for (; end >= 8; end -= 8) {
        const uint64_t others = lanes::nonZeroBytes(lanes::loadBytes(mask + end - 8, 8) ^ colouredBytes);
        if (others != 0) {
            // With end at 16 and the highest set bit in byte 2 of the word, the length is 8 + 2 +
            // 1 = 11.
            return end - 8 + (63 - __builtin_clzll(others)) / 8 + 1;
        }
    }
    // Fewer than eight bytes remain here; a wholly coloured span gives 0.
    while (end > 0 && mask[end - 1] == MaskByte::coloured) {
        --end;
    }
    return end;
}
