#pragma once
// The one table of the bundled forms: every field with the box it is printed
// into. The metafile images, the field-specification files and the test's box
// table are all written from it, so a box and its field cannot drift apart.
//
// Lengths are 1/100 mm from the top-left corner of the side's image, the unit
// of _Left, _Top and _Width.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Canvas;

struct Rect
{
    int x = 0, y = 0, w = 0, h = 0;
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool IsEmpty() const { return w <= 0 || h <= 0; }
};

enum class Side { Front, Back };

enum class BoxStyle {
    None, // the field is not printed (width 0)
    Framed, // a ruled box with its caption in small capitals in the top-left corner
    Underlined, // one rule under each line; its label is part of the form's artwork
};

// Print settings every bundled form shares.
constexpr int CharHeight = 300; // 3 mm, about the 10-pitch typewriter face
constexpr int LineSpace = 100;
constexpr int LinePitch = CharHeight + LineSpace;

// Where a field's printed lines go inside its box.
constexpr int FramedPadX = 150;
constexpr int FramedTextTop = 250; // below the caption
constexpr int UnderlinedPadX = 80;
constexpr int UnderlinedTextTop = 80;
constexpr int UnderlineBelowTop = 370; // rule under the text cell, from the line's top

// The widest editor the panel lays out in one row holds 84 Courier characters
// on a 96-dpi screen; wider fields would make the panel scroll sideways.
constexpr int MaxFieldWidth = 15550;

struct FieldDef
{
    QString nome; // caption on the editor panel
    char tipo = 'A';
    char alinhamento = 'E'; // 'R' right-aligns
    int lines = 1;
    Side side = Side::Front;
    BoxStyle style = BoxStyle::None;
    Rect box; // on the paper; empty for a field that is not printed
    QString caption; // printed in a framed box; "\n" breaks it
    int extensode = -1; // written explicitly: an absent key would mean field 0
    bool forcaQuebra = false;
    bool dataEspecial = false;
    int percentualde = -1;
    int percentualCampo = -1;
    int limitaPor = -1;
    int percentualValor = 0; // percent; 0 = no fixed rate
    QString somade;
    QString subtrai;
    QStringList sample; // printed lines on the example picture of the information page
};

// Where the loader puts a field: the three position keys of the .txt.
struct Placement
{
    int left = 0;
    int top = 0;
    int width = 0; // signed: negative on the back, 0 never printed
};
Placement PlaceField(const FieldDef &f);

enum class ImageKind { Emf, PlaceableWmf };

struct SideImage
{
    int width = 0; // physical size, 1/100 mm
    int height = 0;
    ImageKind kind = ImageKind::PlaceableWmf;
};

struct FormDef
{
    QString code; // base name of the form's files
    QString title; // catalogue entry
    QString link; // text of the link to the information page
    QString header; // first line of the .txt, a note that has no "=" and so is no key
    SideImage front;
    SideImage back; // width 0: the form has no back side
    std::vector<FieldDef> fields;
    // The artwork of a side besides the field boxes: frames, headings, labels, emblem.
    std::function<void(Canvas &, Side)> art;

    bool HasBack() const { return back.width > 0; }
    const SideImage &Image(Side s) const { return s == Side::Front ? front : back; }
};

std::vector<FormDef> BundledForms();

// A ruled box with a white ground and its caption lines in the top-left corner.
void DrawFramedBox(Canvas &canvas, const Rect &box, const QString &caption);

// Draws one side: the artwork, then every field's box of that side.
void DrawSide(const FormDef &form, Side side, Canvas &canvas);
