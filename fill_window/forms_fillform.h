#pragma once
// The program's one window: a black, frameless, maximised window with a
// 640 x 480 picture area kept centred. The area carries the background
// picture with the four commands' click areas, the drop-down list of forms
// (the catalogue forms/formlist.txt), the credit, and the work area, which
// shows either the HTML display Intro (introduction and information pages) or
// the editor panel scrBase.
//
// Every component has its name as objectName. The editors and captions of the
// chosen form live on scrBase->Client(), in the four lists below, each one's
// field number in its Qt property "Tag"; FreeEditors releases them.
//
// The source is split by command: this class's start, layout and display
// states in forms_fillform.cpp; BuildEditors in forms_editors.cpp; the open and
// save commands in forms_fillform_files.cpp; the print command in forms_print.cpp.

#include "click_label.h"
#include "date_edit.h"
#include "html_view.h"
#include "memo_edit.h"
#include "scroll_box.h"
#include "string_list.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

class QPrinter;
class TNumericEdit;

class TformFillForm : public QWidget
{
    Q_OBJECT
public:
    // Builds the components and runs FormCreate.
    explicit TformFillForm(QWidget *parent = nullptr);
    ~TformFillForm() override;

    // True when FormCreate ended the program: the window must not be shown.
    bool EndedAtStart() const { return m_endedAtStart; }

    // Components, in the order in which they are stacked.
    QWidget *panelBase;
    QLabel *imageFundo;
    TClickLabel *bImprimir;
    TClickLabel *bSair;
    TClickLabel *bSalvar;
    TClickLabel *bAbrir;
    QLabel *Label1;
    TClickLabel *Label2;
    THtmlView *Intro;
    TScrollBox *scrBase;
    QLabel *lbTitulo; // on scrBase
    TClickLabel *lbLink; // on scrBase
    TClickLabel *iPreview; // on scrBase
    QLabel *Label3; // on scrBase
    QComboBox *cForm;

    // The chosen form's editors and captions, in field order.
    std::vector<TNumericEdit *> NumericEdits; // fields '$' and 'F'
    std::vector<TMemoEdit *> MemoEdits; // fields 'A'
    std::vector<TDateEdit *> DateEdits; // fields 'D'
    std::vector<QLabel *> FieldLabels; // one per field
    // The catalogue's lines; entry i of cForm stands for line i.
    TStringList FormList;

    // Cursor 1: the hand of every clickable component and of links.
    const QCursor &HandCursor() const { return m_hand; }

    // Opens the mail link; replaceable so that a test opens nothing.
    std::function<bool(const QUrl &)> OpenUrl;
    // The print dialog over the printer, true on OK; replaceable so that a
    // test answers it. By default the real dialog (ShowPrintDialog).
    std::function<bool(QPrinter &)> ExecutePrintDialog = [this](QPrinter &p) { return ShowPrintDialog(p); };
    bool ShowPrintDialog(QPrinter &printer);

    // Handlers.
    void FormCreate();
    void FormResize();
    void FormClose();
    void cFormChange();
    void BuildEditors();
    void FreeEditors();
    void bSairClick();
    void bImprimirClick();
    void bSalvarClick();
    void bAbrirClick();
    // Write and read a filled-in form file; false on any failure, without a message.
    bool SaveFilledForm(const QString &fileName);
    bool OpenFilledForm(const QString &fileName);
    void lbLinkClick();
    void IntroHotSpotClick(const QString &src, bool &handled);
    void Label2Click();

    // The derived fields and every editor's output lines, from the field
    // table and the editors.
    void Recalculate();
    // The editors' exit handlers: the value into the field table, then
    // Recalculate. DateEditExit throws for a date part that is no whole
    // number, and then changes nothing.
    void NumericEditExit(TNumericEdit *sender);
    void DateEditExit(TDateEdit *sender);
    void MemoExit();

    // Gives the keyboard focus to the first enabled editor on scrBase, in the
    // order in which they were created; false when none takes it.
    bool FocusFirstEditor();

    // The editor panel's colour for a display of so many colours.
    static QColor EditorPanelColor(double colorCount);
    static const QColor PanelBeige;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateComponents();
    void LoadCatalogue();
    void SetPaperSize(qint16 paperCode);

    QCursor m_hand;
    bool m_endedAtStart = false;
};

// The one window, while it exists.
extern TformFillForm *formFillForm;
