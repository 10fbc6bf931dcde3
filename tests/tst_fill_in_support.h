#pragma once
// Shared by the fill-in tests: small forms written into a program folder of
// the test's own, the real window shown offscreen choosing them, and the
// user's way through the editors: typing, and Tab from editor to editor.

#include "NumEdit.h"
#include "fonts.h"
#include "format_settings.h"
#include "forms_fillform.h"
#include "forms_utils.h"
#include "test_support.h"
#include "tst_window_support.h"

#include <QApplication>
#include <QMap>
#include <QTest>
#include <memory>

// One field of a field-specification file: caption, type letter, width in
// characters of the printing font, lines, then more keys as
// "Key=value;Key=value". Extensode is -1 and Alinhamento E unless the keys
// say otherwise; "Extensode=" leaves the key out.
struct TSpecField
{
    QString nome;
    QChar tipo;
    int chars = 10;
    int lines = 1;
    QString keys;
};
Q_DECLARE_METATYPE(TSpecField)
using TSpec = QList<TSpecField>;

// A width in hundredths of a millimetre that the field loader, measuring
// the printing font of CharHeight 300 on this screen, reads as `chars`
// characters: half a character to spare on either side of the rounding.
inline qint32 WidthForChars(int chars)
{
    const TTextMeasurer m = ScreenTextMeasurer();
    const int ppi = m.PixelsPerInch();
    const int w = m.WidthOfW(qRound(300.0 * ppi / 2540));
    const qint64 px = qint64(chars) * w + w / 2;
    return qint32((px * 2540 + ppi - 1) / ppi);
}

inline QString SpecText(const TSpec &fields, const QString &link = QString())
{
    QString text = QStringLiteral("CharHeight=300\r\nLineSpace=100\r\n");
    if (!link.isEmpty())
        text += QStringLiteral("Link=%1\r\n").arg(link);
    for (int i = 0; i < fields.size(); ++i) {
        const TSpecField &f = fields[i];
        QMap<QString, QString> keys { { QStringLiteral("Nome"), f.nome },
            { QStringLiteral("Width"), QString::number(WidthForChars(f.chars)) },
            { QStringLiteral("Left"), QStringLiteral("0") }, { QStringLiteral("Top"), QStringLiteral("0") },
            { QStringLiteral("Lines"), QString::number(f.lines) }, { QStringLiteral("Tipo"), f.tipo },
            { QStringLiteral("Alinhamento"), QStringLiteral("E") },
            { QStringLiteral("Extensode"), QStringLiteral("-1") } };
        for (const QString &kv : f.keys.split(u';', Qt::SkipEmptyParts))
            keys[kv.section(u'=', 0, 0)] = kv.section(u'=', 1);
        for (auto k = keys.cbegin(); k != keys.cend(); ++k)
            if (!k.value().isEmpty())
                text += QStringLiteral("%1_%2=%3\r\n").arg(i).arg(k.key(), k.value());
    }
    return text;
}

// The program folder with its catalogue, the window on it, and the boxes shown.
class TFillIn
{
public:
    TFillIn()
        : m_savedSettings(FormatSettings)
    {
        InstallFontSubstitutes();
        LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil));
        folder.WriteStart();
    }
    ~TFillIn()
    {
        window.reset();
        FormatSettings = m_savedSettings;
    }

    // A form's field file, with a preview picture unless told otherwise; its
    // catalogue line is written when the window starts.
    void AddForm(const QString &code, const QString &title, const TSpec &fields,
        const QString &link = QString(), bool preview = true)
    {
        folder.WriteText(code + QStringLiteral(".txt"), SpecText(fields, link));
        if (preview)
            folder.WritePicture(code + QStringLiteral(".bmp"), QSize(73, 41), "BMP");
        m_catalogue += QStringLiteral("%1=%2\r\n").arg(code, title);
    }

    // The window, started with the introduction entry first, shown and active.
    TformFillForm &Window()
    {
        if (!window) {
            folder.WriteText(
                QStringLiteral("formlist.txt"), QString::fromUtf8("=Introdução\r\n") + m_catalogue);
            window = std::make_unique<TformFillForm>();
            window->show();
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window.get()))
                qWarning("the window did not become active");
        }
        return *window;
    }

    // Chooses the entry of a code as the user does.
    void Choose(const QString &code)
    {
        TformFillForm &w = Window();
        for (int i = 0; i < w.FormList.Count(); ++i) {
            if (w.FormList.Names(i) == code) {
                w.cForm->setCurrentIndex(i);
                emit w.cForm->activated(i);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no catalogue entry %1").arg(code)));
    }

    // The editor of a field, or null.
    QWidget *Editor(int field)
    {
        TformFillForm &w = Window();
        for (QWidget *e : w.NumericEdits)
            if (e->property("Tag").toInt() == field)
                return e;
        for (QWidget *e : w.MemoEdits)
            if (e->property("Tag").toInt() == field)
                return e;
        for (QWidget *e : w.DateEdits)
            if (e->property("Tag").toInt() == field)
                return e;
        return nullptr;
    }
    TNumericEdit *Numeric(int field) { return qobject_cast<TNumericEdit *>(Editor(field)); }
    TMemoEdit *Memo(int field) { return qobject_cast<TMemoEdit *>(Editor(field)); }
    TDateEdit *Date(int field) { return qobject_cast<TDateEdit *>(Editor(field)); }

    static QWidget *Focused() { return QApplication::focusWidget(); }

    // Tab from the editor that has the focus until the field's editor has it.
    bool TabTo(int field)
    {
        QWidget *target = Editor(field);
        for (int n = 0; target && n < 100; ++n) {
            if (Focused() == target)
                return true;
            if (!Focused())
                return false;
            QTest::keyClick(Focused(), Qt::Key_Tab);
        }
        return false;
    }

    // Types into the widget with the focus, one key per character; a letter
    // beyond ASCII comes as the text of a key without a key code.
    static void Type(const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(Focused(), char(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Press, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, Focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }

    // Goes to the field with Tab, types, and leaves it with Tab.
    bool Fill(int field, const QString &typed)
    {
        if (!TabTo(field))
            return false;
        Type(typed);
        QTest::keyClick(Focused(), Qt::Key_Tab);
        return Focused() != Editor(field);
    }

    static QStringList OutLines(int field) { return CurrentFields.Fields.at(field).OutLines; }

    TTestAppFolder folder;
    TMessageBoxRecorder boxes;
    std::unique_ptr<TformFillForm> window;

private:
    QString m_catalogue;
    TFormatSettings m_savedSettings;
};
