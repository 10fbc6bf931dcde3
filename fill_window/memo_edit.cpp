#include "memo_edit.h"

#include "editor_layout.h"
#include "memo_entry.h"
#include "pravinta_application.h"
#include "recalc.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace {

const QChar Enter(13);
const QChar Backspace(8);

// The character a key types, as the memo's key handler sees it; null for
// keys that type none (arrows, Tab, function keys).
QChar TypedChar(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Enter;
    case Qt::Key_Backspace:
        return Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar();
    default:
        break;
    }
    const Qt::KeyboardModifiers mods
        = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(event->key() - Qt::Key_A + 1);
    const QString text = event->text();
    if (text.size() == 1)
        return text.front();
    return QChar();
}

bool Lengthens(QChar key)
{
    return key == Enter || key.unicode() >= 32;
}

// Line breaks as the document takes them: one '\n' each.
QString DocumentText(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    s.replace(QChar::LineSeparator, u'\n');
    s.replace(QChar::ParagraphSeparator, u'\n');
    return WithoutHash(s);
}

QPlainTextDocumentLayout *PlainLayout(const QTextDocument *document)
{
    return qobject_cast<QPlainTextDocumentLayout *>(document->documentLayout());
}

// The line breaker counts the part of the last glyph that reaches past its
// advance (W, A, Ã in Courier New), so a line of exactly as many characters
// as the field's width would not fit its client area. The text area is made
// that much wider on the right, under the border: no more than the document
// margin, so the overhang is still drawn inside the client area, and far less
// than a character, so one character more still wraps.
constexpr int DocumentMargin = 2;
constexpr int LayoutAllowance = 2;

} // namespace

TMemoEdit::TMemoEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(EditorFont());
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    document()->setDocumentMargin(DocumentMargin);
    setViewportMargins(0, 0, -LayoutAllowance, 0);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (OnChange)
            RunHandler(OnChange);
    });
}

int TMemoEdit::Tag() const
{
    return property("Tag").toInt();
}

void TMemoEdit::SetTag(int tag)
{
    setProperty("Tag", tag);
}

QString TMemoEdit::Text() const
{
    QStringList blocks;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        blocks.append(b.text());
    return blocks.join(QStringLiteral("\r\n"));
}

void TMemoEdit::SetText(const QString &text)
{
    const QString s = DocumentText(text);
    if (s == DocumentText(Text()))
        return;
    // Anything a person types or pastes stays far below the least that is cut.
    constexpr qsizetype MinimumPart = 64 * 1024;
    const qsizetype part
        = std::max(MinimumPart, (qsizetype(m_keptLines) + 2) * (std::max(m_keptLineLength, 1) + 1) * 2);
    if (m_keptLines > 0 && s.size() > part) {
        bool fills = false;
        {
            const QSignalBlocker blocker(this);
            setPlainText(s.left(part));
            fills = LineCount() >= m_keptLines + 2;
        }
        if (fills) {
            setPlainText(s.left(part));
            return;
        }
    }
    setPlainText(s);
}

void TMemoEdit::SetKeptLines(int lines, int lineLength)
{
    m_keptLines = std::max(lines, 0);
    m_keptLineLength = lineLength;
}

void TMemoEdit::EnsureLaidOut() const
{
    // A memo that has not been shown yet has had no resize event, so its text
    // is not yet wrapped at its width. Deliver the pending events now, so that
    // its lines are right before it is shown too.
    auto *self = const_cast<TMemoEdit *>(this);
    for (QWidget *w : { static_cast<QWidget *>(self), self->viewport() }) {
        if (!w->testAttribute(Qt::WA_PendingResizeEvent))
            continue;
        QResizeEvent event(w->size(), QSize());
        QCoreApplication::sendEvent(w, &event);
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    QPlainTextDocumentLayout *layout = PlainLayout(document());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        layout->ensureBlockLayout(b);
}

void TMemoEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    // The text area reaches under the right border; the border goes on top.
    QPainter painter(viewport());
    painter.setPen(palette().color(foregroundRole()));
    const int x = width() - lineWidth() - viewport()->x();
    painter.drawLine(x, 0, x, viewport()->height() - 1);
}

QStringList TMemoEdit::Lines() const
{
    EnsureLaidOut();
    QStringList lines;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const QTextLayout *layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(text.mid(line.textStart(), line.textLength()));
        }
    }
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

int TMemoEdit::LineCount() const
{
    return Lines().size();
}

void TMemoEdit::DeleteLinesFrom(int i)
{
    EnsureLaidOut();
    int n = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        if (i >= n + layout->lineCount()) {
            n += layout->lineCount();
            continue;
        }
        QTextCursor cursor(document());
        cursor.setPosition(b.position() + layout->lineAt(i - n).textStart());
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return;
    }
}

int TMemoEdit::LineIndex(int n) const
{
    EnsureLaidOut();
    if (n < 0)
        return -1;
    int first = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        if (n < first + layout->lineCount())
            return TextPosition(b.position() + layout->lineAt(n - first).textStart());
        first += layout->lineCount();
    }
    return -1;
}

QPoint TMemoEdit::CaretPos() const
{
    EnsureLaidOut();
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    int y = 0;
    for (QTextBlock b = document()->begin(); b.isValid() && b != block; b = b.next())
        y += b.layout()->lineCount();
    const int pos = cursor.positionInBlock();
    const QTextLine line = block.layout()->lineForTextPosition(pos);
    if (!line.isValid())
        return QPoint(pos, y);
    return QPoint(pos - line.textStart(), y + line.lineNumber());
}

int TMemoEdit::TextPosition(int documentPosition) const
{
    // Every line break before the position is two characters in Text.
    return documentPosition + document()->findBlock(documentPosition).blockNumber();
}

int TMemoEdit::DocumentPosition(int textPosition) const
{
    QTextBlock b = document()->begin();
    for (; b.isValid(); b = b.next()) {
        const int start = b.position() + b.blockNumber();
        const int length = b.length() - 1;
        if (textPosition <= start + length || !b.next().isValid())
            return b.position() + std::clamp(textPosition - start, 0, length);
    }
    return 0;
}

int TMemoEdit::SelStart() const
{
    return TextPosition(textCursor().selectionStart());
}

int TMemoEdit::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return TextPosition(cursor.selectionEnd()) - TextPosition(cursor.selectionStart());
}

void TMemoEdit::SetSelStart(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(DocumentPosition(position));
    setTextCursor(cursor);
}

void TMemoEdit::ScrollLines(int lines)
{
    verticalScrollBar()->setValue(verticalScrollBar()->value() + lines);
}

void TMemoEdit::InsertUserText(const QString &text)
{
    const QString s = DocumentText(text);
    const int room = MemoInsertRoom(Text().size(), SelLength(), m_maxLength);
    QString fitting;
    int used = 0;
    for (const QChar c : s) {
        const int n = c == u'\n' ? 2 : 1; // CR LF in Text
        if (used + n > room)
            break;
        fitting += c;
        used += n;
    }
    if (fitting.isEmpty())
        return;
    // Through the memo's own caret: the change handler may move it while
    // the text goes in.
    insertPlainText(fitting);
}

void TMemoEdit::keyPressEvent(QKeyEvent *event)
{
    QChar key = TypedChar(event);
    if (isReadOnly() || key.isNull()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (OnKeyPress)
        RunHandler([&] { OnKeyPress(key); });
    event->accept();
    if (key.isNull() || key == u'#')
        return;
    if (Lengthens(key) && MemoInsertRoom(Text().size(), SelLength(), m_maxLength) < (key == Enter ? 2 : 1))
        return;
    if (key == Enter) {
        // Every Enter starts a new paragraph: a CR LF in Text.
        QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&plain);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemoEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().contains(u'#')) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(
        WithoutHash(event->commitString()), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

bool TMemoEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void TMemoEdit::insertFromMimeData(const QMimeData *source)
{
    if (!isReadOnly() && source->hasText())
        InsertUserText(source->text());
}

void TMemoEdit::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (m_focus.Enter(event) && OnEnter)
        RunHandler(OnEnter);
}

void TMemoEdit::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_focus.Exit(event) && OnExit)
        RunHandler(OnExit);
}

void AttachMemoHandlers(TMemoEdit &memo, TFields &fields, std::function<void()> memoExit)
{
    const bool readOnly = fields.IsField(memo.Tag()) && MemoIsReadOnly(fields, memo.Tag());
    if (fields.IsField(memo.Tag()))
        memo.SetKeptLines(MemoLineCount(fields.Fields[memo.Tag()]), fields.Fields[memo.Tag()].MaxChars);
    memo.setReadOnly(readOnly);
    memo.OnExit = std::move(memoExit);
    if (readOnly) {
        // Still a caret and keyboard selection, like any read-only editor.
        memo.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        memo.OnEnter = nullptr;
        memo.OnKeyPress = nullptr;
        memo.OnChange = nullptr;
        return;
    }
    TMemoEdit *m = &memo;
    memo.OnEnter = [m] { MemoEnter(*m); };
    memo.OnKeyPress = [m, &fields](QChar &key) {
        if (fields.IsField(m->Tag()))
            MemoKeyPress(*m, key, fields.Fields[m->Tag()]);
    };
    memo.OnChange = [m, &fields] { MemoChange(*m, fields); };
}

void MemoEnter(TMemoEdit &memo)
{
    memo.selectAll();
}

void MemoKeyPress(TMemoEdit &memo, QChar &key, const TFieldSpec &field)
{
    if (key == u'#')
        key = QChar();
    memo.SetMaxLength(0);
    const QPoint caret = memo.CaretPos();
    const TMemoKeyState state { caret.x(), caret.y(), memo.LineCount(), memo.Text() };
    memo.SetMaxLength(MemoKeyMaxLength(state, key, MemoLineCount(field), field.MaxChars));
}

void MemoChange(TMemoEdit &memo, TFields &fields)
{
    if (fields.Fields.empty() || !fields.IsField(memo.Tag()))
        return;
    TFieldSpec &field = fields.Fields[memo.Tag()];
    const int lines = MemoLineCount(field);
    // The lines past the last are deleted at once, as deleting them one by
    // one from the end leaves them: a text of thousands of lines (from a
    // file) would otherwise cost a nested run of this handler per line. The
    // deletion runs this handler again inside, which finds nothing left.
    while (memo.LineCount() > lines)
        memo.DeleteLinesFrom(lines);
    if (memo.CaretPos().y() > lines - 1) {
        const int start = memo.LineIndex(lines - 1);
        memo.ScrollLines(-1);
        memo.SetSelStart(start + memo.Lines().value(lines - 1).size());
    }
    field.OutLines = AlignedLines(field, memo.Lines());
}
