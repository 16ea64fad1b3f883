/*
 * Lets the user switch the backdrop between a plain colour and a wallpaper, and change the
 * selected one in a popover. m_shown says which is selected: true for the wallpaper. State changes
 * are stored first and then pushed by refresh() to both swatches and, once it exists, the
 * wallpaper picker. The setters emit no signal themselves; user actions emit theirs after the
 * refresh. Each popover is made on first use and then kept.
 */
#include "App/Previews/WallpaperControl.h"

#include "App/Previews/BackdropPopover.h"
#include "App/Previews/Swatch.h"
#include "App/Previews/WallpaperLibrary.h"
#include "App/Shell/GlassSurface.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorla {

WallpaperControl::WallpaperControl(WallpaperLibrary *library, ColorPickerFactory colorPicker, QWidget *parent)
    : QWidget(parent), m_library(library), m_colorPicker(std::move(colorPicker)),
      m_plain(new Swatch(Swatch::Kind::color, this)), m_wallpaperSwatch(new Swatch(Swatch::Kind::image, this)) {
    m_plain->setAccessibleName(QStringLiteral("Plain Color"));
    m_wallpaperSwatch->setAccessibleName(QStringLiteral("Wallpaper"));
    for (const Segment segment : {Segment::plain, Segment::wallpaper}) {
        Swatch *button = swatch(segment);
        connect(button, &QAbstractButton::clicked, this, [this, segment] { segmentClicked(segment); });
        connect(button, &Swatch::hoverChanged, this, [this, segment](bool inside) { setHovered(segment, inside); });
    }
    // The wallpaper's thumbnail is looked up in the library's items, so a change there can alter
    // the swatch even when the selection stays the same.
    connect(library, &WallpaperLibrary::itemsChanged, this, &WallpaperControl::refresh);
    setFixedSize(sizeHint());
    refresh();
}

QSize WallpaperControl::sizeHint() const {
    const QSize swatch = m_plain->sizeHint();
    return QSize(int(std::ceil(2 * padding)) + 2 * swatch.width() + spacing,
                 int(std::ceil(2 * padding)) + swatch.height());
}

void WallpaperControl::resizeEvent(QResizeEvent *) {
    const QSize swatch = m_plain->sizeHint();
    const int top = (height() - swatch.height()) / 2;
    // Centres the two swatches and the gap between them as one group.
    const int left = (width() - 2 * swatch.width() - spacing) / 2;
    m_plain->move(left, top);
    m_wallpaperSwatch->move(left + swatch.width() + spacing, top);
}

void WallpaperControl::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    GlassSurface::paint(painter, GlassSurface::capsule(QRectF(rect())), palette());
}

void WallpaperControl::setWallpaper(const Wallpaper &wallpaper) {
    if (wallpaper == m_wallpaper)
        return;
    m_wallpaper = wallpaper;
    refresh();
}

void WallpaperControl::setShown(bool shown) {
    if (shown == m_shown)
        return;
    m_shown = shown;
    refresh();
}

void WallpaperControl::setColor(const std::optional<CanvasColor> &color) {
    if (color == m_color)
        return;
    m_color = color;
    refresh();
}

void WallpaperControl::setFilePicker(WallpaperPicker::FilePicker picker) {
    // The picker may not exist yet, so a copy is kept for openWallpaperPopover() to hand over when
    // it makes one.
    m_filePicker = picker;
    if (m_picker)
        m_picker->setFilePicker(std::move(picker));
}

QImage WallpaperControl::thumbnail() const {
    // The null image returned here makes the swatch paint black.
    if (!m_library || m_library->items().isEmpty())
        return {};
    const QList<WallpaperLibrary::Item> &items = m_library->items();
    const auto bound = std::find_if(items.begin(), items.end(),
                                    [&](const WallpaperLibrary::Item &item) { return item.wallpaper == m_wallpaper; });
    // A wallpaper that is not among the items is shown with the first item's thumbnail;
    // m_wallpaper itself stays as it is.
    return bound != items.end() ? bound->thumbnail : items.first().thumbnail;
}

void WallpaperControl::refresh() {
    m_plain->setColor(m_color);
    m_wallpaperSwatch->setImage(thumbnail());
    m_plain->setChecked(!m_shown);
    m_wallpaperSwatch->setChecked(m_shown);
    // The tooltips follow what a click would do: the selected segment opens its chooser, the other
    // one only switches.
    m_plain->setToolTip(m_shown ? QStringLiteral("Plain Color") : QStringLiteral("Choose a Color"));
    m_wallpaperSwatch->setToolTip(m_shown ? QStringLiteral("Choose a Wallpaper") : QStringLiteral("Wallpaper"));
    if (m_picker)
        m_picker->setSelection(m_wallpaper, m_shown);
}

void WallpaperControl::setHovered(Segment segment, bool inside) {
    // A late leave from one segment must not clear the other's hover.
    if (inside)
        m_hovered = segment;
    else if (m_hovered == segment)
        m_hovered.reset();
    // An empty m_hovered equals neither segment, so both flags go off after a reset, and at most
    // one is ever on.
    m_plain->setHovered(m_hovered == Segment::plain);
    m_wallpaperSwatch->setHovered(m_hovered == Segment::wallpaper);
}

void WallpaperControl::segmentClicked(Segment segment) {
    // True when the clicked segment is the one already selected. A click on plain while the
    // wallpaper is shown compares false with true, so it switches and opens nothing; a second
    // click opens the popover.
    const bool selected = (segment == Segment::wallpaper) == m_shown;
    if (!selected) {
        m_shown = segment == Segment::wallpaper;
        // State and swatches are settled before the signal, so a listener that passes the same
        // value back to setShown() finds nothing to change.
        refresh();
        emit shownChanged(m_shown);
    } else if (segment == Segment::plain) {
        openColorPopover();
    } else {
        openWallpaperPopover();
    }
}

void WallpaperControl::openColorPopover() {
    if (!m_colorPopover) {
        m_colorChoices = new ColorChoices(m_colorPicker);
        // The popover's layout takes the parentless content as its child, and the popover belongs
        // to this control, so both are destroyed with it.
        m_colorPopover = new BackdropPopover(m_colorChoices, this);
        connect(m_colorChoices, &ColorChoices::colorChosen, this, [this](const CanvasColor &color) {
            m_color = color;
            refresh();
            emit colorChanged(color);
        });
        connect(m_colorPopover, &BackdropPopover::closed, this, &WallpaperControl::colorPopoverClosed);
    }
    // Runs at each opening, so the picker starts from the current colour, and before showBelow(),
    // which measures the content to place the popover.
    m_colorChoices->start(m_color);
    // Asked before showing, so the signal marks a real opening and not a repeated call while the
    // popover is already up.
    if (!m_colorPopover->isVisible())
        emit colorPopoverOpened();
    m_colorPopover->showBelow(m_plain);
}

void WallpaperControl::openWallpaperPopover() {
    if (!m_wallpaperPopover) {
        m_picker = new WallpaperPicker(m_library);
        m_picker->setFilePicker(m_filePicker);
        m_wallpaperPopover = new BackdropPopover(m_picker, this);
        connect(m_picker, &WallpaperPicker::wallpaperChosen, this, &WallpaperControl::chooseWallpaper);
        connect(m_picker, &WallpaperPicker::refused, this, &WallpaperControl::refused);
        // Earlier refreshes had no picker to update, so this one gives the new picker its current
        // selection.
        refresh();
    }
    m_wallpaperPopover->showBelow(m_wallpaperSwatch);
}

void WallpaperControl::chooseWallpaper(const Wallpaper &wallpaper) {
    // Both comparisons must be made before their fields are overwritten. Choosing another
    // wallpaper while the plain colour is selected emits both signals, wallpaper first; choosing
    // the one already shown emits neither.
    const bool changed = wallpaper != m_wallpaper;
    m_wallpaper = wallpaper;
    const bool switched = !m_shown;
    m_shown = true;
    // Both fields are already set here, so listeners to either signal find the control in its
    // final state.
    refresh();
    if (changed)
        emit wallpaperChanged(wallpaper);
    if (switched)
        emit shownChanged(true);
}

} // namespace vorla
