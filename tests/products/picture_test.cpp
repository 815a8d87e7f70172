#include "product_fixture.h"

#include "products/frmItem.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>

using namespace zq;
using namespace producttest;
using products::frmItem;
using ui::MsgBoxHook;

// A picture chosen on a new product is stored with its first save; a saved
// product's pictures are browsed one at a time and deleted after a question.
TEST_F(ProductData, PicturesGoWithTheProduct)
{
    const QString file = QDir(zqtest::tempDir()).filePath(QStringLiteral("shirt.png"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(file));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    int id = 0;
    {
        frmItem card;
        QObject::connect(&card, &frmItem::AddItem, [&](int added) { id = added; });
        card.init(0, shirts, QStringLiteral("01.02"), products::EditForAdd, {});
        card.prepare();
        EXPECT_EQ(card.pictureCaption()->text(), QStringLiteral("图片：0"));
        card.typeInto(card.rowOf("FName"), QStringLiteral("有图"));
        ASSERT_TRUE(card.ChoosePicture(file));
        EXPECT_TRUE(card.isChanged());
        ASSERT_TRUE(card.SaveProduct());
    }
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar("select FPicture from t_icitem_Picture where FItemID = ?", {id}).toByteArray(), bytes);
    EXPECT_EQ(scalar("select FPicPath from t_icitem_Picture where FItemID = ?", {id}).toString(), file);

    cn->Execute(QStringLiteral("insert into t_icitem_Picture (FItemID, FPicture, FPicPath, FMemo) values (?, ?, 'b.png', '')"),
                {id, bytes});
    frmItem card;
    card.init(id, 0, {}, products::EditForModify, {});
    card.prepare();
    EXPECT_EQ(card.pictureCaption()->text(), QStringLiteral("图片：1/2"));
    EXPECT_TRUE(card.pictureShown());
    card.nextPicture();
    EXPECT_EQ(card.pictureCaption()->text(), QStringLiteral("图片：2/2"));
    MsgBoxHook::clear();
    card.nextPicture();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("已到最后一张！"));
    // After a browse button that did not move, no picture file is open.
    card.openPicture();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("未打开图片！"));
    MsgBoxHook::enqueue(ui::mb::Yes);
    card.deletePicture();
    EXPECT_EQ(card.pictureCaption()->text(), QStringLiteral("图片：1/1"));
    EXPECT_EQ(scalar("select count(*) from t_icitem_Picture where FItemID = ?", {id}).toInt(), 1);
    card.previousPicture();
    EXPECT_EQ(MsgBoxHook::last().prompt, QStringLiteral("已到第一张！"));
    // The last picture gone, the caption says none is left.
    MsgBoxHook::enqueue(ui::mb::Yes);
    card.deletePicture();
    EXPECT_EQ(card.pictureCaption()->text(), QStringLiteral("图片：0"));
    EXPECT_FALSE(card.pictureShown());
}
