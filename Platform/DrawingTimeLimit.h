#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace vorla {

// While it lives, the process ends by SIGPROF once the drawing has used the time limit of processor time, counted
// over all of the process's threads: librsvg and cairo can stall for minutes on hostile artwork and cannot be
// interrupted otherwise. Processor time, not the wall clock, so that a machine whose cores are busy with other work
// makes a drawing slower, never a failure. A drawing that stops without using the processor (it waits for something
// that never comes) ends by SIGALRM at the backstop: a period of the wall clock, far longer, over which it made no
// progress. For the processes that draw artwork and nothing else (the renderer tool's drawing copy, the editor's
// drawing helper): it takes the process's SIGPROF and SIGALRM while it lives, and their parents tell each end by its
// signal. Decoding and scaling a picture takes longer the more pixels it has, and its limit grows with them.
class DrawingTimeLimit {
public:
    // Real artwork draws in well under a second of processor time at the largest size.
    static constexpr std::chrono::milliseconds standard{4000};
    // A picture may take this much processor time for each of its megapixels and for ten more: 115 s at the largest,
    // 10240 × 10240. The costliest valid pictures of that size, a 32-bit float TIFF and a 16-bit PNG, decode and
    // shrink in 17 s and 13 s of processor time on cores that other work keeps busy (a load of 19 on eight): six
    // times that leaves room for a slower machine. A file that asks for more than its pixels, as a JPEG of a
    // refinement scan repeated a few hundred times, ends there.
    static constexpr std::chrono::milliseconds picturePerMegapixel{1000};
    static constexpr qint64 pictureFloorMegapixels = 10;
    // The wall-clock period over which a drawing that makes no progress at all is taken for stopped.
    static constexpr std::chrono::milliseconds backstop{60'000};

    // The limit for decoding and drawing a picture of `pixels` pixels.
    static std::chrono::milliseconds forPicture(qint64 pixels,
                                                std::chrono::milliseconds perMegapixel = picturePerMegapixel);

    // None: the backstop alone.
    explicit DrawingTimeLimit(std::optional<std::chrono::milliseconds> limit);
    ~DrawingTimeLimit();
    DrawingTimeLimit(const DrawingTimeLimit &) = delete;
    DrawingTimeLimit &operator=(const DrawingTimeLimit &) = delete;
};

} // namespace vorla
