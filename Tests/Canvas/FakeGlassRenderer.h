#pragma once

#include "App/Canvas/GlassRenderer.h"

#include <QList>

namespace vorla::test {

// Renders that finish when the test says, with an image of the requested size.
class FakeGlassRenderer : public GlassRenderer {
public:
    struct Render {
        GlassContent content;
        int pixels;
        std::stop_token stop;
        Done done;
        bool finished = false;
    };

    void render(const GlassContent &content, int pixels, std::stop_token stop, Done done) override {
        renders.append(Render{content, pixels, stop, std::move(done)});
    }

    // The sizes of every render started so far.
    QList<int> sizes() const {
        QList<int> result;
        for (const Render &r : renders)
            result.append(r.pixels);
        return result;
    }
    // Finishes the i-th render with an image, or with a failure.
    void finish(qsizetype i, bool succeeds = true) {
        Render &r = renders[i];
        r.finished = true;
        r.done(succeeds ? std::optional<QImage>(QImage(r.pixels, r.pixels, QImage::Format_ARGB32_Premultiplied))
                        : std::nullopt);
    }
    bool cancelled(qsizetype i) const { return renders[i].stop.stop_requested(); }

    QList<Render> renders;
};

} // namespace vorla::test
