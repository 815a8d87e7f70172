#pragma once
// The open lines of goods lent out to members (frmRp_Credit) and of member
// orders (frmRp_VipUnCplOrder): one window on the bill or the order tables,
// each colour-size row with its own quantity and its share of the line's
// open quantity, and a total.

#include "reportframe/reportwindow.h"

class QLabel;

namespace zq::salereport::Internal {

struct OpenLinesOptions {
    const char *name, *caption, *pageTitle;
    const char *dateCaption, *qtyCaption, *openCaption;
    double titlePoints;
    bool orders;   // member orders (21) rather than goods lent out (27)
};

class OpenLinesWindow : public reportframe::ReportWindow {
    Q_OBJECT
public:
    QLabel *lblTitle = nullptr;
    void FillData() override;

protected:
    explicit OpenLinesWindow(const OpenLinesOptions &options, QWidget *parent);
    void firstActivation() override { FillData(); }
    QString printTitle() const override;
    QStringList headerCells() const override { return {QString(), QString()}; }
    QString exportTitle() const override;

private:
    OpenLinesOptions m_options;
};

class frmRp_Credit : public OpenLinesWindow {
    Q_OBJECT
public:
    explicit frmRp_Credit(QWidget *parent = nullptr);
};

class frmRp_VipUnCplOrder : public OpenLinesWindow {
    Q_OBJECT
public:
    explicit frmRp_VipUnCplOrder(QWidget *parent = nullptr);
};

}  // namespace zq::salereport::Internal
