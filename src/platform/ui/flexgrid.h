#pragma once
// FlexGrid: the one spreadsheet-like grid every window uses. It keeps a
// matrix of text cells (fixed header rows/cols are part of the matrix),
// paints it itself and edits one cell at a time through an overlay editor.
//
// Naming: a member reads like the property it stands for (`TextMatrix(r,c)`)
// and its setter carries `set` in front (`setTextMatrix(r,c,text)`).
// Sizes are in twips (15 twips = 1 pixel at 96 dpi); colours are 24-bit
// numbers with red in the low byte and blue in the high byte (0xBBGGRR), or
// system colours (0x80000000 + index); ui/colors.h converts them.
// Events are signals; an event with an answer (cancel, key) takes a reference
// that a handler connected directly may change.

#include "core/currency.h"
#include "core/decimal6.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

class QLineEdit;
class QComboBox;
class QToolButton;

namespace zq::ui {

class FlexGrid : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(int Rows READ Rows WRITE setRows)
    Q_PROPERTY(int Cols READ Cols WRITE setCols)
    Q_PROPERTY(int FixedRows READ FixedRows WRITE setFixedRows)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE setFixedCols)
    Q_PROPERTY(int FrozenCols READ FrozenCols WRITE setFrozenCols)
    Q_PROPERTY(int Row READ Row WRITE setRow)
    Q_PROPERTY(int Col READ Col WRITE setCol)
    Q_PROPERTY(int RowSel READ RowSel WRITE setRowSel)
    Q_PROPERTY(int ColSel READ ColSel WRITE setColSel)
    Q_PROPERTY(int TopRow READ TopRow WRITE setTopRow)
    Q_PROPERTY(int LeftCol READ LeftCol WRITE setLeftCol)
    Q_PROPERTY(int BottomRow READ BottomRow)
    Q_PROPERTY(int RightCol READ RightCol)
    Q_PROPERTY(int RowHeightMin READ RowHeightMin WRITE setRowHeightMin)
    Q_PROPERTY(int Editable READ Editable WRITE setEditable)
    Q_PROPERTY(int SelectionMode READ SelectionMode WRITE setSelectionMode)
    Q_PROPERTY(bool AllowSelection READ AllowSelection WRITE setAllowSelection)
    Q_PROPERTY(int AllowUserResizing READ AllowUserResizing WRITE setAllowUserResizing)
    Q_PROPERTY(int AllowUserFreezing READ AllowUserFreezing WRITE setAllowUserFreezing)
    Q_PROPERTY(int ExplorerBar READ ExplorerBar WRITE setExplorerBar)
    Q_PROPERTY(int MergeCells READ MergeCells WRITE setMergeCells)
    Q_PROPERTY(bool Redraw READ Redraw WRITE setRedraw)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString EditText READ EditText WRITE setEditText)
    Q_PROPERTY(int EditSelStart READ EditSelStart WRITE setEditSelStart)
    Q_PROPERTY(int EditSelLength READ EditSelLength WRITE setEditSelLength)
    Q_PROPERTY(qint64 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(qint64 BackColorFixed READ BackColorFixed WRITE setBackColorFixed)
    Q_PROPERTY(qint64 BackColorSel READ BackColorSel WRITE setBackColorSel)
    Q_PROPERTY(qint64 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(qint64 ForeColorFixed READ ForeColorFixed WRITE setForeColorFixed)
    Q_PROPERTY(qint64 ForeColorSel READ ForeColorSel WRITE setForeColorSel)
    Q_PROPERTY(qint64 GridColor READ GridColor WRITE setGridColor)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(double FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
    Q_PROPERTY(int CellLeft READ CellLeft)
    Q_PROPERTY(int CellTop READ CellTop)
    Q_PROPERTY(int CellWidth READ CellWidth)
    Q_PROPERTY(int CellHeight READ CellHeight)
    Q_PROPERTY(int SelectedRows READ SelectedRows)

public:
    // Cell alignment codes (ColAlignment, FixedAlignment, cell alignment).
    enum Alignment {
        AlignLeftTop = 0, AlignLeftCenter = 1, AlignLeftBottom = 2,
        AlignCenterTop = 3, AlignCenterCenter = 4, AlignCenterBottom = 5,
        AlignRightTop = 6, AlignRightCenter = 7, AlignRightBottom = 8,
        AlignGeneral = 9,   // numbers right, text left
    };
    Q_ENUM(Alignment)
    enum EditableMode { EditNone = 0, EditKeyboard = 1, EditKeyboardMouse = 2 };
    Q_ENUM(EditableMode)
    enum SelectionModeKind { SelectionFree = 0, SelectionByRow = 1, SelectionByColumn = 2, SelectionListBox = 3 };
    Q_ENUM(SelectionModeKind)
    enum UserResizing { ResizeNone = 0, ResizeColumns = 1, ResizeRows = 2, ResizeBoth = 3 };
    Q_ENUM(UserResizing)
    enum UserFreezing { FreezeNone = 0, FreezeColumns = 1 };
    Q_ENUM(UserFreezing)
    // ExplorerBar: header click sorts, header drag moves columns.
    enum ExplorerBarMode { ExplorerNone = 0, ExplorerSort = 1, ExplorerMove = 2, ExplorerSortMove = 3 };
    Q_ENUM(ExplorerBarMode)
    // Merge modes; merging happens only in rows/cols flagged by MergeRow/MergeCol,
    // and with MergeFixedOnly only in fixed cells (the other modes merge anywhere).
    enum MergeMode { MergeNever = 0, MergeFree = 1, MergeRestrictRows = 2, MergeRestrictColumns = 3,
                     MergeRestrictAll = 4, MergeFixedOnly = 5 };
    Q_ENUM(MergeMode)
    // Data types that change how a column behaves (other values are kept as given).
    enum DataType { TypeEmpty = 0, TypeLong = 3, TypeDouble = 5, TypeCurrency = 6, TypeDate = 7,
                    TypeString = 8, TypeBoolean = 11 };
    Q_ENUM(DataType)
    // Sort orders for Sort / BeforeSort.
    enum SortOrder { SortNone = 0, SortGenericAscending = 1, SortGenericDescending = 2,
                     SortNumericAscending = 3, SortNumericDescending = 4,
                     SortStringNoCaseAscending = 5, SortStringNoCaseDescending = 6,
                     SortStringAscending = 7, SortStringDescending = 8 };
    Q_ENUM(SortOrder)
    // Properties of single cells that setCellProperty/cellProperty reach.
    enum CellProperty { PropText = 0, PropTextDisplay, PropValue, PropData, PropBackColor, PropForeColor,
                        PropFontBold, PropFontItalic, PropAlignment, PropPicture, PropPictureAlignment,
                        PropChecked };
    Q_ENUM(CellProperty)
    // Check-box states of a Boolean cell.
    enum CheckState { Unchecked = 0, Checked = 1 };
    // What Clear empties.
    enum ClearWhere { ClearEverywhere = 0, ClearScrollable = 1, ClearSelection = 2 };
    Q_ENUM(ClearWhere)

    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // --- shape ------------------------------------------------------------
    int Rows() const;
    void setRows(int rows);        // growing adds empty rows, shrinking drops
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const;
    void setFixedRows(int n);
    int FixedCols() const;
    void setFixedCols(int n);
    int FrozenCols() const;        // scrollable cols kept in place after the fixed ones
    void setFrozenCols(int n);

    // --- cell contents ----------------------------------------------------
    Q_INVOKABLE QString TextMatrix(int row, int col) const;
    Q_INVOKABLE void setTextMatrix(int row, int col, const QString &text);
    // Number in the cell's text ("1,234.50" -> 1234.5); empty or not a number is 0.
    Q_INVOKABLE double ValueMatrix(int row, int col) const;
    zq::Currency ValueMatrixCurrency(int row, int col) const;
    zq::Decimal6 ValueMatrixDecimal6(int row, int col) const;   // prices with six decimals
    // The text as shown: the column's format applied, check-box cells as "√"/"".
    Q_INVOKABLE QString displayText(int row, int col) const;
    // Text of the current cell.
    QString Text() const;
    void setText(const QString &text);
    // User data carried by a cell, a row and a column (not shown).
    Q_INVOKABLE QVariant Cell(int row, int col) const { return cellProperty(PropData, row, col); }
    Q_INVOKABLE void setCell(int row, int col, const QVariant &data) { setCellProperty(PropData, row, col, row, col, data); }
    Q_INVOKABLE QVariant RowData(int row) const;
    Q_INVOKABLE void setRowData(int row, const QVariant &data);
    Q_INVOKABLE QVariant ColData(int col) const;
    Q_INVOKABLE void setColData(int col, const QVariant &data);

    // Adds a row of tab-separated cells at `row` (at the end when -1).
    Q_INVOKABLE void AddItem(const QString &item, int row = -1);
    Q_INVOKABLE void RemoveItem(int row);
    Q_INVOKABLE void Clear(int where = ClearEverywhere);
    // First row from `startRow` on whose text in `col` equals `text` (case-blind), or -1.
    Q_INVOKABLE int FindRow(const QString &text, int startRow = -1, int col = -1, bool caseSensitive = false,
                            bool fullMatch = true) const;

    // --- columns ----------------------------------------------------------
    Q_INVOKABLE QString ColKey(int col) const;
    Q_INVOKABLE void setColKey(int col, const QString &key);
    Q_INVOKABLE int ColIndex(const QString &key) const;   // case-blind, -1 when absent
    Q_INVOKABLE int ColWidth(int col) const;               // twips
    Q_INVOKABLE void setColWidth(int col, int twips);      // col -1 sets every column
    // A width the user gave (a saved layout): the column is never widened
    // to fit its figures.
    void setColUserWidth(int col, int twips);
    bool ColUserWidth(int col) const;
    // Columns holding figures (amounts, dates, bill numbers) are widened to
    // their widest one before painting, unless the user sized them. On by
    // default; fitFigureColumns does it now.
    bool FitFigures() const;
    void setFitFigures(bool on);
    void fitFigureColumns();
    Q_INVOKABLE bool ColHidden(int col) const;
    Q_INVOKABLE void setColHidden(int col, bool hidden);   // col -1: every column
    Q_INVOKABLE int ColAlignment(int col) const;
    Q_INVOKABLE void setColAlignment(int col, int alignment);
    Q_INVOKABLE int FixedAlignment(int col) const;
    Q_INVOKABLE void setFixedAlignment(int col, int alignment);
    Q_INVOKABLE QString ColFormat(int col) const;
    Q_INVOKABLE void setColFormat(int col, const QString &format);
    Q_INVOKABLE int ColDataType(int col) const;
    Q_INVOKABLE void setColDataType(int col, int type);
    Q_INVOKABLE QString ColComboList(int col) const;
    Q_INVOKABLE void setColComboList(int col, const QString &list);
    Q_INVOKABLE bool ColSort(int col) const;               // false: header click leaves this column alone
    Q_INVOKABLE void setColSort(int col, bool sortable);
    Q_INVOKABLE bool MergeCol(int col) const;
    Q_INVOKABLE void setMergeCol(int col, bool merge);
    // Moves a column (with its key, width, format, …) to `position`.
    Q_INVOKABLE void ColPosition(int col, int position);
    // Widens columns c1..c2 (c2 -1: only c1) to fit their texts.
    Q_INVOKABLE void AutoSize(int col1, int col2 = -1);

    // A pick list for the current cell only, over the column's list (empty: use the column's).
    QString ComboList() const;
    void setComboList(const QString &list);

    // --- rows -------------------------------------------------------------
    Q_INVOKABLE bool RowHidden(int row) const;
    Q_INVOKABLE void setRowHidden(int row, bool hidden);   // row -1: every row
    Q_INVOKABLE int RowHeight(int row) const;              // twips
    Q_INVOKABLE void setRowHeight(int row, int twips);     // row -1: every row
    int RowHeightMin() const;
    void setRowHeightMin(int twips);
    Q_INVOKABLE bool MergeRow(int row) const;
    Q_INVOKABLE void setMergeRow(int row, bool merge);
    int MergeCells() const;
    void setMergeCells(int mode);

    // --- cell formatting over ranges (r2/c2 of -1: same as r1/c1) -----------
    Q_INVOKABLE void setCellProperty(int prop, int row1, int col1, int row2, int col2, const QVariant &value);
    Q_INVOKABLE QVariant cellProperty(int prop, int row, int col) const;
    Q_INVOKABLE void setCellBackColor(int row1, int col1, int row2, int col2, qint64 bgr);
    Q_INVOKABLE void setCellForeColor(int row1, int col1, int row2, int col2, qint64 bgr);
    Q_INVOKABLE void setCellFontBold(int row1, int col1, int row2, int col2, bool bold);
    Q_INVOKABLE void setCellAlignment(int row1, int col1, int row2, int col2, int alignment);
    void setCellPicture(int row1, int col1, int row2, int col2, const QPixmap &picture);
    // Check-box state of a cell in a Boolean column.
    Q_INVOKABLE bool CellChecked(int row, int col) const;
    Q_INVOKABLE void setCellChecked(int row, int col, bool checked);

    // --- look -------------------------------------------------------------
    qint64 BackColor() const;
    void setBackColor(qint64 bgr);
    qint64 BackColorFixed() const;
    void setBackColorFixed(qint64 bgr);
    qint64 BackColorSel() const;
    void setBackColorSel(qint64 bgr);
    qint64 ForeColor() const;
    void setForeColor(qint64 bgr);
    qint64 ForeColorFixed() const;
    void setForeColorFixed(qint64 bgr);
    qint64 ForeColorSel() const;
    void setForeColorSel(qint64 bgr);
    qint64 GridColor() const;
    void setGridColor(qint64 bgr);
    QString FontName() const;
    void setFontName(const QString &name);
    double FontSize() const;
    void setFontSize(double points);
    bool FontBold() const;
    void setFontBold(bool bold);
    // Off: changes are not painted until it is turned on again.
    bool Redraw() const;
    void setRedraw(bool on);

    // --- current cell and selection -----------------------------------------
    int Row() const;
    void setRow(int row);          // raises the row/col change events
    int Col() const;
    void setCol(int col);
    int RowSel() const;
    void setRowSel(int row);
    int ColSel() const;
    void setColSel(int col);
    // Moves the current cell to (row, col) and selects up to (row2, col2).
    Q_INVOKABLE void Select(int row, int col, int row2 = -1, int col2 = -1);
    Q_INVOKABLE void ShowCell(int row, int col);
    int TopRow() const;
    void setTopRow(int row);
    int LeftCol() const;
    void setLeftCol(int col);
    int BottomRow() const;         // last scrollable row wholly or partly visible
    int RightCol() const;
    int SelectionMode() const;
    void setSelectionMode(int mode);
    bool AllowSelection() const;
    void setAllowSelection(bool allow);
    // List-box mode: the rows picked, in row order.
    int SelectedRows() const;
    Q_INVOKABLE int SelectedRow(int index) const;
    Q_INVOKABLE bool IsSelected(int row) const;
    Q_INVOKABLE void setIsSelected(int row, bool selected);
    // Rect of the current cell in twips, relative to the grid (for popups).
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    // Cell under the last mouse position, -1 when none.
    int MouseRow() const;
    int MouseCol() const;

    // --- user interaction ---------------------------------------------------
    int Editable() const;
    void setEditable(int mode);
    int AllowUserResizing() const;
    void setAllowUserResizing(int mode);
    int AllowUserFreezing() const;
    void setAllowUserFreezing(int mode);
    int ExplorerBar() const;
    void setExplorerBar(int mode);
    // Sorts the scrollable rows by columns c1..c2 (c2 -1: only c1).
    Q_INVOKABLE void Sort(int order, int col1, int col2 = -1);

    // --- editing ------------------------------------------------------------
    // Opens the editor on the current cell (BeforeEdit may refuse).
    Q_INVOKABLE void EditCell();
    bool isEditing() const;
    // Commits the open editor (ValidateEdit may refuse: returns false).
    Q_INVOKABLE bool FinishEditing(bool cancel = false);
    QString EditText() const;
    void setEditText(const QString &text);
    int EditSelStart() const;
    void setEditSelStart(int pos);
    int EditSelLength() const;
    void setEditSelLength(int length);
    // The editor widget while open (a QLineEdit or an editable/non-editable
    // QComboBox), for tests and for placing popups; nullptr when closed.
    QWidget *editorWidget() const;
    // Rect of a cell in viewport pixels (merged cells give the merged rect); empty when not on screen.
    QRect cellRectPx(int row, int col) const;
    // Lays `w` (a child of the viewport) over the cell and shows it on top;
    // hides it and answers false when the cell is out of sight.
    bool placeOverCell(QWidget *w, int row, int col) const;

signals:
    void BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    void AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void EnterCell();
    void LeaveCell();
    void BeforeEdit(int row, int col, bool &cancel);
    void StartEdit(int row, int col, bool &cancel);   // after BeforeEdit, each time an editor opens
    void KeyPressEdit(int row, int col, int &keyAscii);
    void KeyDownEdit(int row, int col, int &keyCode, int shift);
    void ChangeEdit();
    void ValidateEdit(int row, int col, bool &cancel);
    void AfterEdit(int row, int col);
    void KeyDown(int &keyCode, int shift);
    void KeyPress(int &keyAscii);
    void Click();
    void DblClick();
    void MouseDown(int button, int shift, int x, int y);
    void AfterScroll(int oldTopRow, int oldLeftCol, int newTopRow, int newLeftCol);
    void AfterUserResize(int row, int col);
    void AfterUserFreeze();
    void AfterMoveColumn(int col, int &position);
    void CellButtonClick(int row, int col);
    void BeforeSort(int col, int &order);
    void AfterSort(int col, int order);
    void ComboDropDown();
    void ComboCloseUp();
    void AfterSelChange(int oldRowSel, int oldColSel, int newRowSel, int newColSel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend struct Impl;
};

// For a ValidateEdit handler of a cell that takes a number: when the open
// editor holds text that readTypedNumber (core/typednumber.h, thousands
// grouped allowed) does not read, "12a", "8x", "1e3" or one with more
// decimals than an amount keeps ("1.1234567"), says so naming the
// cell (`caption`, else the column's header text) and the text, closes the editor
// without a change (no AfterEdit) and returns true; an empty editor passes.
bool refuseNonNumericEdit(FlexGrid &grid, int row, int col, const QString &caption = {});

}  // namespace zq::ui
