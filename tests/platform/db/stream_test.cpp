/*
 * Checks that a Stream keeps one position for reading, writing and cutting, that text is stored in
 * the chosen charset, and that a failed load throws. Type and charset are set before Open.
 */
#include "db/dberror.h"
#include "db/stream.h"
#include "testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zq::db;

namespace {

TEST(Stream, WritesReadsAndCutsAtThePosition)
{
    Stream s;
    s.Open();
    s.Write(QByteArray("abcdef"));
    EXPECT_EQ(s.Size(), 6);
    EXPECT_TRUE(s.EOS());
    s.setPosition(2);
    // Six bytes from position 2 replace "cdef" and add two, leaving "abXYZW12".
    s.Write(QByteArray("XYZW12"));   // overwrites, then extends
    EXPECT_EQ(s.Size(), 8);
    s.setPosition(0);
    EXPECT_EQ(s.Read(3), QByteArray("abX"));
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(s.Read(), QByteArray("YZW12"));
    EXPECT_EQ(s.Read(), QByteArray());
    s.setPosition(4);
    // Cuts the stream at position 4; position 5 is then out of range and throws.
    s.SetEOS();
    EXPECT_EQ(s.Size(), 4);
    EXPECT_THROW(s.setPosition(5), zq::Error);
    EXPECT_THROW(s.WriteText("x"), zq::Error);   // a binary stream
    s.Close();
    EXPECT_THROW(s.Size(), zq::Error);
}

TEST(Stream, TextInTheChosenCharset)
{
    for (const char *charset : {"utf-8", "gb2312", "unicode"}) {
        Stream s;
        s.setType(StreamType::Text);
        s.setCharset(charset);
        s.Open();
        s.WriteText(QStringLiteral("商品ABC"));
        // Two Chinese characters and three letters take 2*3+3 = 9, 5*2 = 10 or 2*2+3 = 7 bytes.
        EXPECT_EQ(s.Size(), QByteArrayView(charset) == "utf-8" ? 9 : (QByteArrayView(charset) == "unicode" ? 10 : 7))
            << charset;
        const QString file = zqtest::tempDir() + "/text_" + charset;
        s.SaveToFile(file, SaveOptions::CreateOverWrite);
        Stream t;
        t.setType(StreamType::Text);
        t.setCharset(charset);
        t.Open();
        t.LoadFromFile(file);
        // The count is in characters, not bytes.
        EXPECT_EQ(t.ReadText(2), QStringLiteral("商品"));
        EXPECT_EQ(t.ReadText(), QStringLiteral("ABC"));
    }
}

TEST(Stream, MissingFileIsAnError)
{
    Stream s;
    s.Open();
    try {
        s.LoadFromFile(zqtest::tempDir() + "/no/such/file");
        // Reached when nothing was thrown, which must fail too.
        ADD_FAILURE();
    } catch (const zq::Error &e) {
        EXPECT_EQ(e.number(), errc::FileOpen);
    }
}

}  // namespace
