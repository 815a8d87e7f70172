#pragma once
// "标签格式设置": the label formats of one table (ICBarCode_PrnSet or
// BarCode_PrintSet), one row each, saved together in one transaction.

#include <QDialog>
#include <QString>

class QPushButton;

namespace zq::ui { class FlexGrid; }

namespace zq::outside {

class LabelFormatDialog : public QDialog {
    Q_OBJECT
public:
    LabelFormatDialog(const QString &connString, const QString &table, const QString &nameColumn,
                      QWidget *parent = nullptr);

    void load();
    // Writes every row with a name; refuses a name twice. True when saved.
    bool save();

    ui::FlexGrid *Flex = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    QString m_connString;
    QString m_table;
    QString m_nameColumn;
};

}  // namespace zq::outside
