#pragma once

#include "App/Previews/CanvasColor.h"
#include "App/Previews/ColorChoices.h"
#include "App/Previews/Wallpaper.h"
#include "App/Previews/WallpaperPicker.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace vorla {

class BackdropPopover;
class Swatch;
class WallpaperLibrary;

// The toolbar's backdrop control: a capsule with the plain colour swatch and the wallpaper swatch. A click on the
// swatch not shown switches the backdrop to it; a click on the one shown opens its chooser below it: the colour
// picker, or the grid of the library's wallpapers. It edits three values the window gives it and reports every
// change the user makes.
class WallpaperControl : public QWidget {
    Q_OBJECT
public:
    enum class Segment { plain, wallpaper };

    static constexpr double padding = 2.5;
    static constexpr int spacing = 2;

    WallpaperControl(WallpaperLibrary *library, ColorPickerFactory colorPicker, QWidget *parent = nullptr);

    // The values shown; setting them reports nothing.
    void setWallpaper(const Wallpaper &wallpaper);
    void setShown(bool shown);
    void setColor(const std::optional<CanvasColor> &color);
    const Wallpaper &wallpaper() const { return m_wallpaper; }
    bool isShown() const { return m_shown; }
    const std::optional<CanvasColor> &color() const { return m_color; }

    // How "Add Background…" asks for a file; tests answer it.
    void setFilePicker(WallpaperPicker::FilePicker picker);

    // The wallpaper segment's picture: the bound wallpaper's thumbnail, else the library's first, else none.
    QImage thumbnail() const;

    Swatch *swatch(Segment segment) const { return segment == Segment::plain ? m_plain : m_wallpaperSwatch; }
    std::optional<Segment> hovered() const { return m_hovered; }
    // The popovers, made when first opened; none before.
    BackdropPopover *colorPopover() const { return m_colorPopover; }
    BackdropPopover *wallpaperPopover() const { return m_wallpaperPopover; }

    QSize sizeHint() const override;

signals:
    void wallpaperChanged(const vorla::Wallpaper &wallpaper);
    void shownChanged(bool shown);
    // Every colour the user sets; a drag sends many.
    void colorChanged(const vorla::CanvasColor &color);
    // The colour popover opened or closed: a colour gesture begins or is over.
    void colorPopoverOpened();
    void colorPopoverClosed();
    // A picture the user picked as a wallpaper was refused, for the reason told.
    void refused(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void segmentClicked(Segment segment);
    void setHovered(Segment segment, bool inside);
    void openColorPopover();
    void openWallpaperPopover();
    void chooseWallpaper(const Wallpaper &wallpaper);
    void refresh();

    QPointer<WallpaperLibrary> m_library;
    ColorPickerFactory m_colorPicker;
    WallpaperPicker::FilePicker m_filePicker = WallpaperPicker::askForPicture;
    Swatch *m_plain;
    Swatch *m_wallpaperSwatch;
    QPointer<BackdropPopover> m_colorPopover;
    QPointer<BackdropPopover> m_wallpaperPopover;
    ColorChoices *m_colorChoices = nullptr;
    WallpaperPicker *m_picker = nullptr;
    Wallpaper m_wallpaper = Wallpaper::standard();
    bool m_shown = true;
    std::optional<CanvasColor> m_color;
    std::optional<Segment> m_hovered;
};

} // namespace vorla
