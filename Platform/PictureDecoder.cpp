#include "Platform/PictureDecoder.h"

#include "Platform/ImageBands.h"
#include "Platform/Raster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <new>

namespace vorla {

struct PictureDecoder::Decoding {
    QByteArray bytes;
    // Grows while the decode waits for its turn, to the largest size its waiters ask for.
    QSize target;
    // Its waiters that have not given up, the one decoding it included.
    int wanted = 1;
    bool started = false;
    bool finished = false;
    QImage result;
    // Requested once nobody wants the picture any more.
    std::stop_source abandoned;
};

namespace {

// How many times a side of `pixels` halves and still covers `target`.
int halvings(int pixels, int target) {
    int count = 0;
    while (pixels > 1 && pixels >= 2 * target) {
        pixels = (pixels + 1) / 2;
        ++count;
    }
    return count;
}

QImage halvedToward(QImage picture, QSize target, const std::stop_token &stop) {
    for (;;) {
        if (picture.isNull() || stop.stop_requested())
            return {};
        Qt::Orientations sides;
        if (halvings(picture.width(), target.width()) > 0)
            sides |= Qt::Horizontal;
        if (halvings(picture.height(), target.height()) > 0)
            sides |= Qt::Vertical;
        if (!sides)
            return picture;
        picture = ImageBands::halved(picture, sides);
    }
}

std::optional<QSize> pictureSize(const QByteArray &bytes) {
    if (!Raster::isPicture(Raster::format(bytes)))
        return std::nullopt;
    const std::optional<QSizeF> natural = Raster::naturalSize(bytes);
    if (!natural)
        return std::nullopt;
    return QSize(int(std::ceil(natural->width())), int(std::ceil(natural->height())));
}

// JPEG is asked for the halvings both sides share, which it takes while it decodes at a fraction of the cost; other
// formats decode whole.
QImage decodedPicture(const QByteArray &bytes, QSize target, std::stop_token stop) {
    const Raster::Format format = Raster::format(bytes);
    if (stop.stop_requested() || !Raster::isPicture(format))
        return {};
    if (format == Raster::Format::jpeg) {
        const std::optional<QSize> size = pictureSize(bytes);
        if (!size)
            return {};
        const int both = std::min(halvings(size->width(), target.width()), halvings(size->height(), target.height()));
        const int longest = std::max(size->width(), size->height());
        return Raster::picture(bytes, (longest + (1 << both) - 1) >> both);
    }
    return Raster::image(bytes);
}

bool sameBytes(const QByteArray &a, const QByteArray &b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

PictureDecoder::PictureDecoder() : PictureDecoder(Codec{pictureSize, decodedPicture}, Raster::maximumPixelCount) {}

PictureDecoder::PictureDecoder(Codec codec, qint64 largePixelBudget)
    : m_codec(std::move(codec)), m_largePixelBudget(largePixelBudget) {}

PictureDecoder &PictureDecoder::application() {
    // Never destroyed: worker threads may still be decoding while the process exits.
    static PictureDecoder *const decoder = new PictureDecoder();
    return *decoder;
}

qint64 PictureDecoder::decodeCount() const {
    const std::lock_guard lock(m_mutex);
    return m_decodeCount;
}

int PictureDecoder::waitingCount() const {
    const std::lock_guard lock(m_mutex);
    return m_waiting;
}

std::shared_ptr<PictureDecoder::Decoding> PictureDecoder::joinable(const QByteArray &bytes) const {
    const auto found = std::find_if(m_decodings.begin(), m_decodings.end(),
                                    [&](const auto &decoding) { return sameBytes(decoding->bytes, bytes); });
    return found == m_decodings.end() ? nullptr : *found;
}

void PictureDecoder::leave(const std::shared_ptr<Decoding> &decoding) {
    if (--decoding->wanted == 0)
        decoding->abandoned.request_stop();
}

QImage PictureDecoder::picture(const QByteArray &bytes, QSize target, std::stop_token stop) {
    target = target.expandedTo(QSize(1, 1));
    if (stop.stop_requested())
        return {};
    const std::optional<QSize> size = m_codec.size(bytes);
    if (!size || size->isEmpty())
        return {};
    std::shared_ptr<Decoding> decoding;
    {
        std::unique_lock lock(m_mutex);
        while ((decoding = joinable(bytes))) {
            // A decode that nobody wanted any more, or already shrinking to a smaller size than this one needs, is
            // waited out, then this one decodes: never two decodes of one picture at once.
            const bool abandoned = decoding->abandoned.stop_requested();
            if (!decoding->started && !abandoned)
                decoding->target = decoding->target.expandedTo(target);
            const bool serves = !abandoned && decoding->target.width() >= target.width() &&
                                decoding->target.height() >= target.height();
            if (serves)
                ++decoding->wanted;
            ++m_waiting;
            const bool finished = m_changed.wait(lock, stop, [&] { return decoding->finished; });
            --m_waiting;
            if (!finished) {
                if (serves)
                    leave(decoding);
                return {};
            }
            if (serves) {
                const QImage shared = decoding->result;
                lock.unlock();
                return halvedToward(shared, target, stop);
            }
        }
        decoding = std::make_shared<Decoding>();
        decoding->bytes = bytes;
        decoding->target = target;
        m_decodings.push_back(decoding);
    }
    QImage image;
    {
        // Outside the lock: a token already stopped runs this at once.
        const std::stop_callback giveUp(stop, [&] {
            const std::lock_guard lock(m_mutex);
            leave(decoding);
        });
        image = decode(decoding, qint64(size->width()) * size->height());
    }
    return halvedToward(image, target, stop);
}

QImage PictureDecoder::stretched(const QByteArray &bytes, QSize size, std::stop_token stop) {
    if (!Raster::fits(size))
        return {};
    const QImage decoded = picture(bytes, size, stop);
    QImage image = Raster::transparentImage(size);
    if (decoded.isNull() || image.isNull())
        return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    ImageBands::draw(painter, QRectF(QPointF(0, 0), QSizeF(size)), decoded);
    return image;
}

QImage PictureDecoder::decode(const std::shared_ptr<Decoding> &decoding, qint64 pixels) {
    const bool large = pixels > smallPixelCount;
    const std::stop_token abandoned = decoding->abandoned.get_token();
    QSize target;
    bool admitted = false;
    {
        std::unique_lock lock(m_mutex);
        const auto roomy = [&] {
            return !large || m_largePixelsDecoding == 0 || m_largePixelsDecoding + pixels <= m_largePixelBudget;
        };
        if (!roomy()) {
            ++m_waiting;
            m_changed.wait(lock, abandoned, roomy);
            --m_waiting;
        }
        admitted = roomy() && !abandoned.stop_requested();
        if (admitted) {
            if (large)
                m_largePixelsDecoding += pixels;
            ++m_decodeCount;
            decoding->started = true;
            target = decoding->target;
        }
    }
    QImage image;
    try {
        if (admitted)
            image = halvedToward(m_codec.decode(decoding->bytes, target, abandoned), target, abandoned);
    } catch (const std::bad_alloc &) {
        // A picture too large for the memory left is one that cannot be read; its waiters must still be told.
        image = {};
    }
    {
        const std::lock_guard lock(m_mutex);
        if (admitted && large)
            m_largePixelsDecoding -= pixels;
        decoding->finished = true;
        decoding->result = image;
        decoding->bytes = {};
        std::erase(m_decodings, decoding);
    }
    m_changed.notify_all();
    return image;
}

} // namespace vorla
