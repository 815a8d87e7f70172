#include "cash/cashwindow.h"

#include "ui/supertextbox.h"

#include <QLabel>

namespace zq::cash {

ui::SuperTextbox *cashBox(QWidget *parent, const char *name, const char *caption, int type, int itemClass)
{
    auto *b = new ui::SuperTextbox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setDataType(type);
    if (itemClass) {
        b->setItemClassID(itemClass);
        b->setIkpoSoft(QStringLiteral("ikpo"));
    }
    return b;
}

QLabel *cashStamp(QWidget *parent, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: red; border: 2px solid red; background: white; padding: 2px"));
    l->setVisible(false);
    return l;
}

void setCashRecord(ui::SuperTextbox *box, const db::RecordsetPtr &rs, const char *id, const char *number,
                   const char *name)
{
    if (rs->Fields(QString::fromLatin1(name)).isNull()) {
        box->setText(QString());
        return;
    }
    box->setItem({rs->Fields(QString::fromLatin1(id)).toInt(), rs->Fields(QString::fromLatin1(number)).toString(),
                  rs->Fields(QString::fromLatin1(name)).toString()});
}

}  // namespace zq::cash
