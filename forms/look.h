#pragma once

// The look of the forms, in one place: the look as data, the forms' style
// that draws it, and the one call that installs them (installLook). Each form keeps one table with a row per
// control that has colours or a font of its own, in the order of the form's
// layout, and applies it once when it is built: colours go into the
// control's palette, the font into its QFont. A row may also name the
// control's shape, which the forms' style (look.cpp) draws; everything
// else, popups included, is drawn by the desktop style with the desktop's
// palette.

#include <QFont>
#include <QPalette>
#include <QRgb>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <span>

namespace pagarel::forms::look
{

// How a control is drawn besides its colours and font.
enum class Shape : std::uint8_t {
    Plain,  // as the desktop style draws it
    Raised, // push-button look: an edge of two pixels in a light and a dark shade
            // of the button's colour; sunken while pressed or on
    Outset, // the receipt's buttons: a grey edge of two pixels; sunken while pressed
    Sunken, // text box: an edge of two pixels, grey above and left, white below and right
    Framed, // captioned frame: a grey line, the caption on it over the frame's colour
    Sheet,  // the receipt's frame: a grey line that starts below its caption
};

// A colour: none (the control inherits it), a fixed one, or one of the
// desktop's, by role.
struct Colour {
    enum Source : std::uint8_t { Inherited, Fixed, Desktop };
    Source source = Inherited;
    QRgb rgb = 0;
    QPalette::ColorRole role = QPalette::NoRole;
};
constexpr Colour rgb(QRgb value)
{
    return {Colour::Fixed, value, QPalette::NoRole};
}
constexpr Colour desktop(QPalette::ColorRole role)
{
    return {Colour::Desktop, 0, role};
}
inline constexpr Colour kInherited{};

// A font by family, size in points (fractions allowed) and weight; no
// family means the control keeps the font of the form.
struct Font {
    const char *family = nullptr;
    double points = 0;
    bool bold = false;
};
inline constexpr bool kBold = true;
constexpr Font arial(double points, bool bold = false)
{
    return {"Arial", points, bold};
}
constexpr Font sansSerif(double points, bool bold = false)
{
    return {"MS Sans Serif", points, bold};
}
constexpr Font narrow(double points)
{
    return {"Liberation Sans Narrow", points, false};
}
inline constexpr Font kFormFont{};

struct Look {
    Colour back;
    Colour text;
    Font font;
    Shape shape = Shape::Plain;
};

struct ControlLook {
    const char *name; // the control's object name; the form's own name for the form
    Look look;
};

// Applies a form's table to its controls, once the layout file has made
// them, and gives each label that names a picture in the layout file (the
// dynamic property "picture") its picture. Every name must be a control's:
// a name that is none is kept in unknownControls() and warned about.
// The form's own look goes on before its controls are made (dress), so that
// they are born with its font.
void apply(QWidget *form, std::span<const ControlLook> table);

// Every "form/name" that a table named and its form did not have, since the
// program started: empty while the tables and the layout files agree.
QStringList unknownControls();

// Dresses one control (used for controls made in code, and for the table).
void dress(QWidget *control, const Look &look);

// The shape a control was given; Plain for any other widget.
Shape shapeOf(const QWidget *control);

enum class Size : std::uint8_t { Fixed, Resizable };

// While alive, the application's font is the form's, so that a text box,
// which lays out its empty text in the application's font as it is made and
// only then takes its parent's, needs no font the form does not use: the
// desktop's font is not looked up and loaded before the first paint. When it
// ends the desktop's font is back, and any window made meanwhile (a list's
// popup) takes it again.
class BornInFormFont
{
public:
    explicit BornInFormFont(QWidget *form);
    ~BornInFormFont();
    BornInFormFont(const BornInFormFont &) = delete;
    BornInFormFont &operator=(const BornInFormFont &) = delete;

private:
    QWidget *form_;
    QFont desktop_;
    bool changed_ = false;
};

// The set-up every form makes: its own look, then the layout file's
// controls, born with the form's font, then the looks of its table.
template <typename Ui>
void setUp(QWidget *form, Ui &ui, const Look &formLook, std::span<const ControlLook> table, Size size)
{
    dress(form, formLook);
    {
        BornInFormFont born(form);
        ui.setupUi(form);
    }
    apply(form, table);
    if (size == Size::Fixed)
        form->setFixedSize(form->size());
}

} // namespace pagarel::forms::look

namespace pagarel::forms
{

// The forms name Arial and MS Sans Serif, which Linux lacks; both map to the
// metric-compatible Liberation Sans so that captions fit their boxes.
void installFontSubstitutes();

// The look of the forms, in one call made once, after QApplication exists,
// by the program, the tests and the benchmarks: the font substitutes, the
// forms' style (Fusion, which honours the forms' colours on every desktop,
// with the forms' own shapes) and the forms' images. Qt's texts in Spanish
// (installQtSpanish) and what assistive technology is told
// (installAccessibility) have calls of their own.
void installLook();

} // namespace pagarel::forms
