#pragma once
// A block of bytes or text in memory, read and written at a position and
// loaded from or saved to a file: how pictures travel between files and
// binary fields.
//
//   Stream s;
//   s.Open();
//   s.LoadFromFile(path);
//   rs.setValue("FPicture", s.Read());

#include <QByteArray>
#include <QString>

namespace zq::db {

enum class StreamType { Binary = 1, Text = 2 };

namespace SaveOptions {
constexpr int CreateNotExist = 1;   // refuse to replace a file
constexpr int CreateOverWrite = 2;
}  // namespace SaveOptions

class Stream {
public:
    StreamType Type() const { return m_type; }
    // Only while the stream is empty (or at position 0).
    void setType(StreamType type);
    // Text encoding: "utf-8" (the default), "gb2312"/"gbk"/"gb18030", "unicode".
    QString Charset() const { return m_charset; }
    void setCharset(const QString &charset);

    void Open();
    void Close();
    bool isOpen() const { return m_open; }

    qint64 Size() const;
    qint64 Position() const;
    void setPosition(qint64 position);
    bool EOS() const;
    // Cuts the stream at the position.
    void SetEOS();

    // Binary streams: writes at the position (replacing, then extending).
    void Write(const QByteArray &bytes);
    // Binary streams: from the position on, all when `count` is negative.
    QByteArray Read(qint64 count = -1);
    // Text streams, in the stream's charset.
    void WriteText(const QString &text);
    QString ReadText(qint64 characters = -1);

    // Replaces the content with the file's; position 0.
    void LoadFromFile(const QString &path);
    void SaveToFile(const QString &path, int options = SaveOptions::CreateNotExist) const;

private:
    void checkOpen() const;
    void checkType(StreamType t) const;
    QByteArray encode(const QString &text) const;
    QString decode(const QByteArray &bytes) const;

    StreamType m_type = StreamType::Binary;
    QString m_charset = QStringLiteral("utf-8");
    QByteArray m_data;
    qint64 m_pos = 0;
    bool m_open = false;
};

}  // namespace zq::db
