// The three bundled forms: a receipt, a promissory note and a two-sided
// trade bill (duplicata) with its endorsement on the back. Field numbers are
// the positions in each fields list; a rule only refers to lower numbers, so
// one recalculation pass gives the final values.

#include "canvas.h"
#include "layout.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Arial is the default face of Label; Times is used for the title and body text of the promissory
// note.
const QString Arial = QStringLiteral("Arial");
const QString Times = QStringLiteral("Times New Roman");

// Draws one line of text with its baseline at y. There is no wrapping, so long sentences are split
// by the caller, and no escapement, so turned text goes straight to Canvas::Text. The default size
// of 260 is a character height of 2.6 mm.
void Label(Canvas &c, int x, int y, const QString &text, int size = 260, Align align = Align::Left,
    bool bold = false, bool italic = false, const QString &face = Arial, Rgb color = FormInk)
{
    c.Text(x, y, text, FontSpec { face, size, bold, italic }, align, color);
}

// The label of an underlined box sits on the baseline of the box's first line.
int Baseline(int boxTop)
{
    // Callers pass the y of the field's box, not of the text: Baseline(1700) belongs to the box at
    // {3300, 1700, ...}. If a box moves, the number in the art function has to move with it, or
    // label and field no longer line up.
    return boxTop + UnderlinedTextTop + 250;
}

// The caption is centred under the line, 2.6 mm below it: from 11800 to 17500 at y 8300 it is
// centred on x 14650 with its baseline at 8560. The thin pen stays selected afterwards.
void SignatureLine(Canvas &c, int x1, int x2, int y, const QString &caption)
{
    c.SetPen(15, FormInk);
    c.Line(x1, y, x2, y);
    Label(c, (x1 + x2) / 2, y + 260, caption, 180, Align::Center);
}

// A band with its title in white, as the headings of printed bank forms.
void DarkBand(Canvas &c, const Rect &r, const QString &title)
{
    // Leaves the canvas without an outline and with a dark filling, so callers set pen and brush
    // again before they draw another shape.
    c.SetPen(0, Black);
    c.SetBrush(true, DarkShade);
    c.Rectangle(r);
    // The baseline is measured from the lower edge, so the title keeps its distance in bands of
    // different height: y 4300 with height 330 gives 4540, y 500 with height 380 gives 790.
    Label(c, r.x + 150, r.y + r.h - 90, title, 220, Align::Left, true, false, Arial, White);
}

// The emblem printed on every form: a seal with a star, as a small bitmap.
QImage Emblem()
{
    // A new QImage has undefined contents, so it is filled before anything is drawn. The format
    // has no transparency, which suits MakeDib, as that keeps just red, green and blue.
    QImage img(48, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(FormInk.r, FormInk.g, FormInk.b));
    // Three discs share the centre (24, 24) with radii 23, 19 and 16. Painted from large to small,
    // they leave a blue ring 4 pixels wide, a white ring of 3 and a blue middle for the star.
    p.drawEllipse(QRectF(1, 1, 46, 46));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5, 5, 38, 38));
    p.setBrush(QColor(FormInk.r, FormInk.g, FormInk.b));
    p.drawEllipse(QRectF(8, 8, 32, 32));
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between the outer radius 13 and the inner radius
    // 5.5. The first has an angle of 90 degrees and lands on (24, 12), the upper tip; the second
    // is near (20.8, 20.6).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 13.0 : 5.5;
        const double a = M_PI / 2 + i * M_PI / 5;
        // The sine is subtracted because y grows downwards. The centre is at 25, not 24, since a
        // five-pointed star reaches 13 up but about 10.5 down; it then spans 12 to 35.5, nearly
        // even around the seal's centre.
        const QPointF pt(24 + r * std::cos(a), 25 - r * std::sin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.setBrush(QColor(232, 184, 40));
    p.drawPath(star);
    return img;
}

// ---------------------------------------------------------------------------
// Recibo: 180 x 100 mm, an enhanced metafile.

void ReciboArt(Canvas &c, Side)
{
    // The frame leaves 200 units on each side of the 18000 by 10000 page: 200 + 17600 = 17800 and
    // 200 + 9600 = 9800. Without the hollow brush it would be filled.
    c.SetPen(40, FormInk);
    c.SetBrush(false);
    c.RoundRect({ 200, 200, 17600, 9600 }, 600);
    c.SetPen(0, Black);
    c.SetBrush(true, Shade);
    // The shaded band comes before the emblem and the title because later shapes cover earlier
    // ones. It ends at y 1350, which leaves room for the framed boxes of fields 0 and 10, from 450
    // to 1200.
    c.Rectangle({ 300, 300, 17400, 1050 });
    c.Bitmap({ 500, 380, 900, 900 }, Emblem());
    Label(c, 1600, 1120, QStringLiteral("RECIBO"), 700, Align::Left, true);

    // These four labels belong to fields 1, 2, 11 and 3, in that order. The amount in words is
    // printed third but listed after the total it is derived from.
    Label(c, 600, Baseline(1700), QStringLiteral("Recebi(emos) de"));
    Label(c, 600, Baseline(2250), QStringLiteral("CPF/CNPJ"));
    Label(c, 600, Baseline(2800), QStringLiteral("a importância de"));
    Label(c, 600, Baseline(3800), QStringLiteral("referente a"));
    // Fits between the two-line box of field 3, which ends at 4700, and the row of amounts, which
    // starts at 5300.
    Label(c, 600, 5000,
        QStringLiteral("e, para clareza, firmo(amos) o presente recibo, dando plena, geral e irrevogável "
                       "quitação pelo valor recebido."),
        240, Align::Left, false, true);
    // The comma stands in the gap between the place, which ends at 600 + 5600 = 6200, and the
    // date, which starts at 6600.
    Label(c, 6280, Baseline(6400), QStringLiteral(","));
    Label(c, 600, 7130, QStringLiteral("Local e data"), 180);
    Label(c, 600, Baseline(7500), QStringLiteral("Emitente"));
    Label(c, 600, Baseline(8100), QStringLiteral("CPF/CNPJ"));
    // Starts to the right of the issuer's box, which ends at 11300, and stops at 17500, the right
    // edge shared by the widest fields.
    SignatureLine(c, 11800, 17500, 8300, QStringLiteral("Assinatura do emitente"));
    Label(c, 17500, 9600, QStringLiteral("Modelo Pravinta de recibo"), 150, Align::Right, false, true);
}

// The list is ordered for calculation, not by place on the page, and its positions are the numbers
// used in the rules. Inserting a field means renumbering the later references, such as "6,7,9".
// With the samples: 1.200,00 without discount leaves 1.200,00 in field 6, the 2 % fee is 24,00,
// interest at 1 % is 12,00, and field 10 totals 1.236,00, which field 11 spells out.
FormDef Recibo()
{
    FormDef f;
    f.code = QStringLiteral("recibo");
    f.title = QStringLiteral("Recibo de pagamento");
    f.link = QStringLiteral("Como preencher o recibo");
    // The page is 180 by 100 mm in the same unit as the field boxes. The back keeps its default,
    // because the receipt has one side.
    f.front = { 18000, 10000, ImageKind::Emf };
    f.art = ReciboArt;
    const auto U = BoxStyle::Underlined;
    // Framed boxes in the row of amounts touch: 600 + 3700 = 4300, then 7800, 11100, 13000 and, at
    // the right edge, 17500. Widening one means moving those after it.
    const auto B = BoxStyle::Framed;
    const auto F = Side::Front;
    // One field a line or two, read as a table.
    // clang-format off
    f.fields = {
        /* 0 */ {.nome = "Nº do recibo", .tipo = 'A', .side = F, .style = B, .box = {8400, 450, 2600, 750},
                 .caption = "Nº", .sample = {"0042"}},
        /* 1 */ {.nome = "Recebi(emos) de", .tipo = 'A', .side = F, .style = U,
                 .box = {3300, 1700, 14200, 500}, .forcaQuebra = true,
                 .sample = {"Maria Aparecida dos Santos"}},
        /* 2 */ {.nome = "CPF/CNPJ de quem paga", .tipo = 'A', .side = F, .style = U,
                 .box = {2300, 2250, 5000, 500}, .sample = {"123.456.789-09"}},
        /* 3 */ {.nome = "Referente a", .tipo = 'A', .lines = 2, .side = F, .style = U,
                 .box = {3300, 3800, 14200, 900}, .forcaQuebra = true,
                 .sample = {"aluguel de março de 2005 do apartamento 12 da Rua das Palmeiras, 45"}},
        /* 4 */ {.nome = "Valor do documento", .tipo = '$', .alinhamento = 'R', .side = F, .style = B,
                 .box = {600, 5300, 3700, 750}, .caption = "VALOR DO DOCUMENTO", .forcaQuebra = true,
                 .sample = {"1.200,00"}},
        // A discount or rebate never exceeds the document's value.
        /* 5 */ {.nome = "(-) Desconto/abatimento", .tipo = '$', .alinhamento = 'R', .side = F, .style = B,
                 .box = {4300, 5300, 3500, 750}, .caption = "(-) DESCONTO/ABATIMENTO", .limitaPor = 4},
        // What is owed after the discount: the base of the late fee and the interest. No editor.
        /* 6 */ {.nome = " ", .tipo = 'N', .somade = "4", .subtrai = "5"},
        // The late fee that Brazilian consumer law caps at 2 %.
        /* 7 */ {.nome = "(+) Multa de 2%", .tipo = '$', .alinhamento = 'R', .side = F, .style = B,
                 .box = {7800, 5300, 3300, 750}, .caption = "(+) MULTA DE 2%", .percentualde = 6,
                 .percentualValor = 2, .sample = {"24,00"}},
        /* 8 */ {.nome = "Juros (%)", .tipo = 'F', .alinhamento = 'R', .side = F, .style = B,
                 .box = {11100, 5300, 1900, 750}, .caption = "JUROS (%)", .sample = {"1,00"}},
        /* 9 */ {.nome = "(+) Juros", .tipo = '$', .alinhamento = 'R', .side = F, .style = B,
                 .box = {13000, 5300, 4500, 750}, .caption = "(+) JUROS", .percentualde = 6,
                 .percentualCampo = 8, .sample = {"12,00"}},
        /* 10 */ {.nome = "Valor recebido R$", .tipo = '$', .alinhamento = 'R', .side = F, .style = B,
                 .box = {11300, 450, 6200, 750}, .caption = "VALOR R$", .forcaQuebra = true, .somade = "6,7,9",
                 .sample = {"1.236,00"}},
        /* 11 */ {.nome = "A importância de (por extenso)", .tipo = 'A', .lines = 2, .side = F, .style = U,
                 .box = {3300, 2800, 14200, 900}, .extensode = 10,
                 .sample = {"um mil e duzentos e trinta e seis reais", ""}},
        /* 12 */ {.nome = "Emitente (quem recebe)", .tipo = 'A', .side = F, .style = U,
                 .box = {2300, 7500, 9000, 500}, .forcaQuebra = true, .sample = {"José Carlos Pereira"}},
        /* 13 */ {.nome = "CPF/CNPJ do emitente", .tipo = 'A', .side = F, .style = U,
                 .box = {2300, 8100, 5000, 500}, .sample = {"987.654.321-00"}},
        /* 14 */ {.nome = "Local", .tipo = 'A', .side = F, .style = U, .box = {600, 6400, 5600, 500},
                 .forcaQuebra = true, .sample = {"Campinas - SP"}},
        // Its own number in _Extensode prints the date written out: 05 de abril de 2005.
        /* 15 */ {.nome = "Data", .tipo = 'D', .side = F, .style = U, .box = {6600, 6400, 4600, 500},
                 .extensode = 15, .sample = {"05 de abril de 2005"}},
    };
    // clang-format on
    return f;
}

// ---------------------------------------------------------------------------
// Nota promissória: 190 x 90 mm, a placeable metafile.

void PromissoriaArt(Canvas &c, Side)
{
    // The outer frame runs from 150 to 18850 and 8850, so it leaves 150 units free on each side of
    // the 19000 by 9000 page.
    c.SetPen(40, FormInk);
    c.SetBrush(false);
    c.Rectangle({ 150, 150, 18700, 8700 });
    c.SetPen(0, Black);
    c.SetBrush(true, Shade);
    // The shaded strip for the turned title is painted first, without an outline; the inner frame
    // and the dividing line then go over its edges.
    c.Rectangle({ 250, 250, 1100, 8500 });
    c.SetPen(15, FormInk);
    c.SetBrush(false);
    // The brush has to be hollow here, since this rectangle encloses the strip and would otherwise
    // paint over it.
    c.Rectangle({ 250, 250, 18500, 8500 });
    // The line follows the strip's right edge, 250 + 1100 = 1350, and ends with it at 8750.
    c.Line(1350, 250, 1350, 8750);
    // Centred in the strip: 125 units remain on either side, from 250 to 375 and from 1225 to
    // 1350.
    c.Bitmap({ 375, 400, 850, 850 }, Emblem());
    // An escapement of 900 is 90 degrees, so the text reads upwards and y 4950 is its middle. The
    // baseline is a vertical line at x 950 with the letters to its left, which brings them to
    // about the middle of the strip at 800.
    c.Text(950, 4950, QStringLiteral("NOTA PROMISSÓRIA"), FontSpec { Arial, 420, true, false, 900 },
        Align::Center, FormInk);
    Label(c, 1600, 1000, QStringLiteral("NOTA PROMISSÓRIA"), 520, Align::Left, true, false, Times);

    // Passing !bold as the italic argument makes ordinary body text italic and bold text upright,
    // so the name of the document stands out inside the sentence.
    const auto body = [&c](int x, int y, const QString &text, bool bold = false) {
        Label(c, x, y, text, 300, Align::Left, bold, !bold, Times);
    };
    // The printed words and the fields form one sentence. Field 3 fills the space from 2600 to
    // 11500, and the text goes on at 11650; its sample therefore begins with the day in words, to
    // follow "Ao(s)".
    body(1600, Baseline(1500), QStringLiteral("Ao(s)"));
    body(11650, Baseline(1500), QStringLiteral("pagarei(emos) por esta única via de"));
    body(1600, Baseline(2100), QStringLiteral("NOTA PROMISSÓRIA"), true);
    body(4750, Baseline(2100), QStringLiteral("a"));
    body(1600, Baseline(2700), QStringLiteral("CPF/CNPJ"));
    // Continues to the right of field 5, which ends at 8500. The sentence then runs into field 6
    // at y 3300, which is why that box has no label of its own.
    body(8650, Baseline(2700), QStringLiteral("ou à sua ordem, a quantia de"));
    // Closes the sentence below the two lines of field 6, whose box ends at 4200.
    body(1600, 4600, QStringLiteral("em moeda corrente deste país."));
    body(1600, Baseline(4900), QStringLiteral("Local de pagamento"));
    body(1600, Baseline(5700), QStringLiteral("Emitente"));
    body(1600, Baseline(6300), QStringLiteral("CPF/CNPJ"));
    body(1600, Baseline(6900), QStringLiteral("Endereço"));
    // One caption serves both the place and the date of issue, fields 11 and 12, which are stacked
    // above it and end at 6800.
    Label(c, 11900, 7030, QStringLiteral("Local e data da emissão"), 170);
    // Has the same left and right edges as field 11: 11900 + 6600 = 18500.
    SignatureLine(c, 11900, 18500, 8000, QStringLiteral("Assinatura do emitente"));
}

// No amounts are added up here; the rules just write values out in words. Field 3 takes the due
// date from field 1, so 21/03/2005 becomes "vinte e um dias de março de 2005", and field 6 takes
// the amount from field 2. Field 12 names itself and keeps its day in digits: "21 de fevereiro de
// 2005".
FormDef Promissoria()
{
    FormDef f;
    f.code = QStringLiteral("promissoria");
    f.title = QStringLiteral("Nota promissória");
    f.link = QStringLiteral("Como preencher a nota promissória");
    // 190 by 90 mm. The boxes in the table and the coordinates in PromissoriaArt both count from
    // this page's upper left corner.
    f.front = { 19000, 9000, ImageKind::PlaceableWmf };
    f.art = PromissoriaArt;
    const auto U = BoxStyle::Underlined;
    const auto B = BoxStyle::Framed;
    const auto F = Side::Front;
    // One field a line or two, read as a table.
    // clang-format off
    f.fields = {
        /* 0 */ {.nome = "Nº", .tipo = 'A', .side = F, .style = B, .box = {8000, 400, 2200, 750},
                 .caption = "Nº", .sample = {"1/3"}},
        /* 1 */ {.nome = "Vencimento", .tipo = 'D', .side = F, .style = B, .box = {10400, 400, 3300, 750},
                 .caption = "VENCIMENTO", .sample = {"21/03/2005"}},
        /* 2 */ {.nome = "Valor R$", .tipo = '$', .alinhamento = 'R', .side = F, .style = B,
                 .box = {13900, 400, 4600, 750}, .caption = "VALOR R$", .sample = {"2.500,00"}},
        // The due date in words, the day written out as the note's text asks: "Aos vinte e um dias de ...".
        /* 3 */ {.nome = "Vencimento por extenso", .tipo = 'A', .side = F, .style = U,
                 .box = {2600, 1500, 8900, 500}, .extensode = 1, .forcaQuebra = true, .dataEspecial = true,
                 .sample = {"vinte e um dias de março de 2005"}},
        /* 4 */ {.nome = "Beneficiário (a quem pagar)", .tipo = 'A', .side = F, .style = U,
                 .box = {5300, 2100, 13200, 500}, .forcaQuebra = true, .sample = {"Antônio Ferreira Lima"}},
        /* 5 */ {.nome = "CPF/CNPJ do beneficiário", .tipo = 'A', .side = F, .style = U,
                 .box = {3300, 2700, 5200, 500}, .sample = {"111.444.777-35"}},
        /* 6 */ {.nome = "Quantia por extenso", .tipo = 'A', .lines = 2, .side = F, .style = U,
                 .box = {1600, 3300, 15400, 900}, .extensode = 2,
                 .sample = {"dois mil e quinhentos reais", ""}},
        /* 7 */ {.nome = "Local de pagamento", .tipo = 'A', .side = F, .style = U,
                 .box = {4400, 4900, 14100, 500}, .forcaQuebra = true, .sample = {"Belo Horizonte - MG"}},
        /* 8 */ {.nome = "Emitente (quem paga)", .tipo = 'A', .side = F, .style = U,
                 .box = {3300, 5700, 8000, 500}, .forcaQuebra = true, .sample = {"Ana Paula Rodrigues"}},
        /* 9 */ {.nome = "CPF/CNPJ do emitente", .tipo = 'A', .side = F, .style = U,
                 .box = {3300, 6300, 5200, 500}, .sample = {"529.982.247-25"}},
        /* 10 */ {.nome = "Endereço do emitente", .tipo = 'A', .lines = 2, .side = F, .style = U,
                 .box = {3300, 6900, 8000, 900}, .forcaQuebra = true,
                 .sample = {"Rua dos Guajajaras, 1200, ap. 301", "Centro - Belo Horizonte - MG"}},
        /* 11 */ {.nome = "Local de emissão", .tipo = 'A', .side = F, .style = U,
                 .box = {11900, 5700, 6600, 500}, .forcaQuebra = true, .sample = {"Belo Horizonte - MG"}},
        /* 12 */ {.nome = "Data de emissão", .tipo = 'D', .side = F, .style = U,
                 .box = {11900, 6300, 4600, 500}, .extensode = 12, .sample = {"21 de fevereiro de 2005"}},
    };
    // clang-format on
    return f;
}

// ---------------------------------------------------------------------------
// Duplicata de venda mercantil: 200 x 115 mm, front and back as placeable
// metafiles; the endorsement and the guarantee (aval) are on the back.

void DuplicataArt(Canvas &c, Side side)
{
    // One function draws both sides. The front returns early, and the back sets its own pen and
    // brush, so neither depends on what the other left selected.
    if (side == Side::Front) {
        c.SetPen(40, FormInk);
        c.SetBrush(false);
        c.Rectangle({ 150, 150, 19550, 11200 });
        c.SetPen(0, Black);
        c.SetBrush(true, Shade);
        // Starts 40 units inside the frame line at 150. The frame's pen is 40 wide and covers 130
        // to 170, so the shading painted after it does not touch it.
        c.Rectangle({ 190, 190, 1010, 11120 });
        c.SetPen(20, FormInk);
        // Separates the stub from the form along the right edge of the shading, 190 + 1010 = 1200,
        // from the top of the frame to its bottom at 11350.
        c.Line(1200, 150, 1200, 11350);
        // The issuer signs sideways on the stub: this caption is turned by 90 degrees and centred
        // on y 5700, the middle of the vertical signature line from 1500 to 9900.
        c.Text(620, 5700, QStringLiteral("ASSINATURA DO EMITENTE"), FontSpec { Arial, 230, true, false, 900 },
            Align::Center, FormInk);
        c.SetPen(15, FormInk);
        c.Line(950, 1500, 950, 9900);
        // Fits between the stub, which ends at 1200, and the issuer's box, which starts at 2500.
        c.Bitmap({ 1400, 350, 900, 900 }, Emblem());
        Label(c, 12400, 1330, QStringLiteral("DUPLICATA DE VENDA MERCANTIL"), 360, Align::Left, true);
        // This box is part of the artwork because the bank fills it in and no field belongs to it.
        // It completes the row of fields 5 to 9: field 9 ends at 13800 + 2800 = 16600, where it
        // starts.
        DrawFramedBox(c, { 16600, 2300, 2950, 700 }, QStringLiteral("PARA USO DA\nINSTITUIÇÃO FINANCEIRA"));
        // Lies between field 13, which ends at 4200, and the drawee's first row at 4700.
        DarkBand(c, { 1300, 4300, 18250, 330 }, QStringLiteral("SACADO"));
        // DarkBand switched the outline off, so the pen is set again for the cell below.
        c.SetPen(20, FormInk);
        c.SetBrush(true, Shade);
        // Heading cell for the amount in words: it ends at 1300 + 2500 = 3800, where the box of
        // field 22 begins, and has the same top and height.
        c.Rectangle({ 1300, 6900, 2500, 1100 });
        Label(c, 1450, 7330, QStringLiteral("VALOR POR"), 200, Align::Left, true);
        Label(c, 1450, 7580, QStringLiteral("EXTENSO"), 200, Align::Left, true);
        // The sentence is broken by hand into two Labels, 350 units apart. A longer wording has to
        // be split again, as nothing here measures it against the page.
        Label(c, 1400, 8500,
            QStringLiteral("Reconheço(emos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância "
                           "acima, que pagarei(emos)"),
            230);
        Label(c, 1400, 8850,
            QStringLiteral("ao emitente, ou à sua ordem, na praça e no vencimento indicados."), 230);
        Label(c, 1400, 9900, QStringLiteral("Em"), 260);
        // The blanks are part of the print, for a date written in by hand on acceptance; no field
        // in the list covers them.
        Label(c, 2200, 9900, QStringLiteral("______ / ______ / __________"), 260);
        Label(c, 1400, 10300, QStringLiteral("DATA DO ACEITE"), 170, Align::Left, true);
        SignatureLine(c, 8000, 19400, 9950, QStringLiteral("ASSINATURA DO SACADO"));
        return;
    }
    // The back begins here, with the same outer frame as the front but a thinner line, 0.2 mm
    // instead of 0.4 mm.
    c.SetPen(20, FormInk);
    c.SetBrush(false);
    c.Rectangle({ 150, 150, 19550, 11200 });
    DarkBand(c, { 500, 500, 19000, 380 }, QStringLiteral("ENDOSSO"));
    // The labels on this side go with fields 23 to 29, and their Baseline arguments repeat the y
    // of those boxes.
    Label(c, 600, Baseline(1200), QStringLiteral("Pague-se a"));
    Label(c, 600, Baseline(1800), QStringLiteral("CPF/CNPJ"));
    // Continues the sentence after field 24, which ends at 2300 + 5200 = 7500.
    Label(c, 7700, Baseline(1800), QStringLiteral("ou à sua ordem."));
    // Sits between the place, which ends at 6600, and the date, which starts at 6900.
    Label(c, 6680, Baseline(2600), QStringLiteral(","));
    Label(c, 600, 3330, QStringLiteral("Local e data"), 180);
    // Stays clear of the endorsement date, whose box ends at 6900 + 4600 = 11500.
    SignatureLine(c, 12000, 19400, 3300, QStringLiteral("Assinatura do endossante"));
    Label(c, 600, Baseline(3800), QStringLiteral("Endossante"));
    DarkBand(c, { 500, 4700, 19000, 380 }, QStringLiteral("AVAL"));
    Label(c, 600, 5300, QStringLiteral("Por aval ao sacado desta duplicata."), 200, Align::Left, false, true);
    Label(c, 600, Baseline(5400), QStringLiteral("Avalista"));
    Label(c, 600, Baseline(6000), QStringLiteral("CPF/CNPJ"));
    SignatureLine(c, 12000, 19400, 6700, QStringLiteral("Assinatura do avalista"));
    DarkBand(c, { 500, 7500, 19000, 380 }, QStringLiteral("PARA USO DA INSTITUIÇÃO FINANCEIRA"));
    // Needed after DarkBand, which would leave this box dark and without an outline.
    c.SetPen(20, FormInk);
    c.SetBrush(false);
    // Hangs directly under the band, 7500 + 380 = 7880, with the same left edge and width. It
    // stays empty: no field is placed inside it.
    c.Rectangle({ 500, 7880, 19000, 3000 });
}

// Numbering runs on over both sides: 0 is a caption without a box, 1 to 22 are on the front and 23
// to 29 on the back. A field added to the front therefore shifts the numbers of the whole back,
// including the 26 that the endorsement date uses for itself. With the samples, field 8 holds
// 1.500,00, within the invoice's 3.000,00; a discount of 2 % gives 30,00 in field 11, and field 22
// writes out the 1.500,00.
FormDef Duplicata()
{
    FormDef f;
    f.code = QStringLiteral("duplicata");
    f.title = QStringLiteral("Duplicata de venda mercantil");
    f.link = QStringLiteral("Como preencher a duplicata");
    f.front = { 20000, 11500, ImageKind::PlaceableWmf };
    // The one form here that sets a back. Fields marked V are measured from the upper left corner
    // of this second image.
    f.back = { 20000, 11500, ImageKind::PlaceableWmf };
    f.art = DuplicataArt;
    const auto U = BoxStyle::Underlined;
    // Framed boxes share their edges, so a row is a sum: 1300 + 2300 = 3600, then 7200, 10200,
    // 13800 and 16600. Changing a width means moving the boxes to its right.
    const auto B = BoxStyle::Framed;
    const auto F = Side::Front;
    const auto V = Side::Back;
    // One field a line or two, read as a table.
    // clang-format off
    f.fields = {
        // A caption alone: it stands over the first row, which the next field's break leaves free.
        /* 0 */ {.nome = "Frente: dados da duplicata e do sacado. Verso: endosso e aval.", .tipo = 'L'},
        /* 1 */ {.nome = "Emitente (nome e endereço)", .tipo = 'A', .lines = 2, .side = F, .style = B,
                 .box = {2500, 300, 9700, 1100}, .caption = "EMITENTE (NOME E ENDEREÇO)", .forcaQuebra = true,
                 .sample = {"Comercial Boa Vista Ltda.", "Av. Brasil, 1500 - Campinas - SP"}},
        /* 2 */ {.nome = "CNPJ do emitente", .tipo = 'A', .side = F, .style = B,
                 .box = {12400, 300, 3900, 700}, .caption = "CNPJ", .sample = {"11.222.333/0001-81"}},
        /* 3 */ {.nome = "Inscrição estadual", .tipo = 'A', .side = F, .style = B,
                 .box = {16400, 300, 3150, 700}, .caption = "INSCRIÇÃO ESTADUAL",
                 .sample = {"244.123.456.110"}},
        /* 4 */ {.nome = "Emissão", .tipo = 'D', .side = F, .style = B, .box = {2500, 1500, 3000, 700},
                 .caption = "DATA DE EMISSÃO", .forcaQuebra = true, .sample = {"10/03/2005"}},
        /* 5 */ {.nome = "Fatura nº", .tipo = 'A', .side = F, .style = B, .box = {1300, 2300, 2300, 700},
                 .caption = "FATURA Nº", .sample = {"1523"}},
        /* 6 */ {.nome = "Fatura valor R$", .tipo = '$', .alinhamento = 'R', .side = F, .style = B,
                 .box = {3600, 2300, 3600, 700}, .caption = "FATURA VALOR R$", .sample = {"3.000,00"}},
        /* 7 */ {.nome = "Duplicata nº", .tipo = 'A', .side = F, .style = B,
                 .box = {7200, 2300, 3000, 700}, .caption = "DUPLICATA Nº DE ORDEM", .sample = {"1523/1"}},
        // One bill of an invoice split into several: never more than the invoice.
        /* 8 */ {.nome = "Duplicata valor R$", .tipo = '$', .alinhamento = 'R', .side = F, .style = B,
                 .box = {10200, 2300, 3600, 700}, .caption = "DUPLICATA VALOR R$", .limitaPor = 6,
                 .sample = {"1.500,00"}},
        /* 9 */ {.nome = "Vencimento", .tipo = 'D', .side = F, .style = B, .box = {13800, 2300, 2800, 700},
                 .caption = "VENCIMENTO", .sample = {"10/04/2005"}},
        /* 10 */ {.nome = "Desconto %", .tipo = 'F', .alinhamento = 'R', .side = F, .style = B,
                 .box = {1300, 3100, 1900, 700}, .caption = "DESCONTO DE (%)", .forcaQuebra = true,
                 .sample = {"2,00"}},
        /* 11 */ {.nome = "Valor do desconto R$", .tipo = '$', .alinhamento = 'R', .side = F, .style = B,
                 .box = {3200, 3100, 3600, 700}, .caption = "VALOR DO DESCONTO R$", .percentualde = 8,
                 .percentualCampo = 10, .sample = {"30,00"}},
        /* 12 */ {.nome = "Desconto até", .tipo = 'D', .side = F, .style = B, .box = {6800, 3100, 2600, 700},
                 .caption = "DESCONTO ATÉ", .sample = {"05/04/2005"}},
        /* 13 */ {.nome = "Condições especiais", .tipo = 'A', .lines = 2, .side = F, .style = B,
                 .box = {9400, 3100, 10150, 1100}, .caption = "CONDIÇÕES ESPECIAIS",
                 .sample = {"Segunda de duas parcelas. Após o vencimento,", "juros de 1% ao mês."}},
        /* 14 */ {.nome = "Nome do sacado", .tipo = 'A', .side = F, .style = B,
                 .box = {1300, 4700, 10800, 700}, .caption = "NOME DO SACADO", .forcaQuebra = true,
                 .sample = {"Mercado Central de Alimentos Ltda."}},
        /* 15 */ {.nome = "CNPJ/CPF do sacado", .tipo = 'A', .side = F, .style = B,
                 .box = {12100, 4700, 3900, 700}, .caption = "CNPJ/CPF", .sample = {"12.345.678/0001-95"}},
        /* 16 */ {.nome = "Inscrição estadual do sacado", .tipo = 'A', .side = F, .style = B,
                 .box = {16000, 4700, 3550, 700}, .caption = "INSCRIÇÃO ESTADUAL",
                 .sample = {"407.001.234.115"}},
        /* 17 */ {.nome = "Endereço do sacado", .tipo = 'A', .side = F, .style = B,
                 .box = {1300, 5400, 10800, 700}, .caption = "ENDEREÇO", .forcaQuebra = true,
                 .sample = {"Rua XV de Novembro, 300"}},
        /* 18 */ {.nome = "Município", .tipo = 'A', .side = F, .style = B, .box = {12100, 5400, 4500, 700},
                 .caption = "MUNICÍPIO", .sample = {"Jundiaí"}},
        /* 19 */ {.nome = "UF", .tipo = 'A', .side = F, .style = B, .box = {16600, 5400, 900, 700},
                 .caption = "UF", .sample = {"SP"}},
        /* 20 */ {.nome = "CEP", .tipo = 'A', .side = F, .style = B, .box = {17500, 5400, 2050, 700},
                 .caption = "CEP", .sample = {"13201-000"}},
        /* 21 */ {.nome = "Praça de pagamento", .tipo = 'A', .side = F, .style = B,
                 .box = {1300, 6100, 18250, 700}, .caption = "PRAÇA DE PAGAMENTO", .forcaQuebra = true,
                 .sample = {"Jundiaí - SP"}},
        /* 22 */ {.nome = "Valor por extenso", .tipo = 'A', .lines = 2, .side = F, .style = B,
                 .box = {3800, 6900, 15750, 1100}, .extensode = 8,
                 .sample = {"um mil e quinhentos reais", ""}},
        /* 23 */ {.nome = "Endosso: pague-se a", .tipo = 'A', .side = V, .style = U,
                 .box = {2300, 1200, 17200, 500}, .forcaQuebra = true,
                 .sample = {"Cooperativa de Crédito Vale Verde"}},
        /* 24 */ {.nome = "CPF/CNPJ do endossatário", .tipo = 'A', .side = V, .style = U,
                 .box = {2300, 1800, 5200, 500}, .sample = {"98.765.432/0001-98"}},
        /* 25 */ {.nome = "Local do endosso", .tipo = 'A', .side = V, .style = U,
                 .box = {600, 2600, 6000, 500}, .forcaQuebra = true, .sample = {"Campinas - SP"}},
        /* 26 */ {.nome = "Data do endosso", .tipo = 'D', .side = V, .style = U,
                 .box = {6900, 2600, 4600, 500}, .extensode = 26, .sample = {"15 de março de 2005"}},
        /* 27 */ {.nome = "Endossante", .tipo = 'A', .side = V, .style = U, .box = {2600, 3800, 9000, 500},
                 .forcaQuebra = true, .sample = {"Comercial Boa Vista Ltda."}},
        /* 28 */ {.nome = "Avalista", .tipo = 'A', .side = V, .style = U, .box = {2600, 5400, 9400, 500},
                 .forcaQuebra = true, .sample = {"Roberto Almeida Souza"}},
        /* 29 */ {.nome = "CPF/CNPJ do avalista", .tipo = 'A', .side = V, .style = U,
                 .box = {2600, 6000, 5200, 500}, .sample = {"111.444.777-35"}},
    };
    // clang-format on
    return f;
}

} // namespace

std::vector<FormDef> BundledForms()
{
    // The definitions are built anew on each call, so a caller can change its copy without
    // affecting a later one.
    std::vector<FormDef> forms { Recibo(), Promissoria(), Duplicata() };
    // The loop takes references, since the header has to be stored in the vector's own elements.
    // It is filled in here, after the forms are built, because it contains each form's title in
    // place of %1.
    for (FormDef &f : forms)
        f.header
            = QStringLiteral("; %1: campos, regras e posições em centésimos de milímetro a partir do canto "
                             "superior esquerdo da imagem. Gerado por tools/mkforms; não edite à mão.")
                  .arg(f.title);
    return forms;
}
