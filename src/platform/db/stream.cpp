/*
 * Holds a stream's bytes in memory with one position that reading and writing share, in either a
 * binary or a text mode. Text is converted through the chosen charset on its way in and out, so
 * the buffer and the position are in bytes in both modes. Data operations need an open stream, and
 * both opening and closing empty it; files are loaded and saved whole.
 */
#include "db/stream.h"

#include "core/textcodec.h"
#include "db/dberror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zq::db {

namespace {

bool isGbk(const QString &cs)
{
    const QString c = cs.trimmed().toLower();
    // "_autodetect" is handled as GBK; the bytes are not examined.
    return c == u"gb2312" || c == u"gbk" || c == u"gb18030" || c == u"_autodetect";
}

}  // namespace

void Stream::setType(StreamType type)
{
    if (m_pos != 0) throw Error(errc::InvalidArgument, QStringLiteral("流的位置不在开头，不能更改类型。"));
    m_type = type;
}

void Stream::setCharset(const QString &charset)
{
    const QString c = charset.trimmed().toLower();
    if (!(isGbk(c) || c == u"utf-8" || c == u"unicode" || c == u"utf-16"))
        throw Error(errc::InvalidArgument, QStringLiteral("不支持的字符集“%1”。").arg(charset));
    // The normalized form is stored because encode() and decode() compare it with lower-case
    // names.
    m_charset = c;
}

void Stream::Open()
{
    if (m_open) throw Error(errc::ObjectOpen, QStringLiteral("对象打开时，不允许操作：流已经打开。"));
    m_open = true;
    m_data.clear();
    m_pos = 0;
}

void Stream::Close()
{
    checkOpen();
    m_open = false;
    m_data.clear();
    m_pos = 0;
}

void Stream::checkOpen() const
{
    if (!m_open) throw Error(errc::ObjectClosed, QStringLiteral("对象关闭时，不允许操作：流没有打开。"));
}

void Stream::checkType(StreamType t) const
{
    // Openness is tested first, so a closed stream is reported as closed rather than as the wrong
    // type.
    checkOpen();
    if (m_type != t)
        throw Error(errc::InvalidArgument, t == StreamType::Binary ? QStringLiteral("文本流不能按字节读写。")
                                                                   : QStringLiteral("二进制流不能按文本读写。"));
}

qint64 Stream::Size() const
{
    checkOpen();
    return m_data.size();
}

qint64 Stream::Position() const
{
    checkOpen();
    return m_pos;
}

void Stream::setPosition(qint64 position)
{
    checkOpen();
    // A position equal to the size is allowed: it is the end, where writing appends.
    if (position < 0 || position > m_data.size())
        throw Error(errc::InvalidArgument, QStringLiteral("流的位置 %1 超出范围。").arg(position));
    m_pos = position;
}

bool Stream::EOS() const
{
    checkOpen();
    return m_pos >= m_data.size();
}

void Stream::SetEOS()
{
    checkOpen();
    m_data.truncate(m_pos);
}

void Stream::Write(const QByteArray &bytes)
{
    checkType(StreamType::Binary);
    const qint64 end = m_pos + bytes.size();
    // The buffer only grows here. With 10 bytes, writing 4 at position 8 extends it to 12, while
    // writing 4 at position 2 keeps bytes 6 to 9.
    if (end > m_data.size()) m_data.resize(end);
    std::copy(bytes.begin(), bytes.end(), m_data.begin() + m_pos);
    m_pos = end;
}

QByteArray Stream::Read(qint64 count)
{
    checkType(StreamType::Binary);
    const qint64 left = m_data.size() - m_pos;
    // A negative count means the rest, and a count past the end is cut to what is left.
    const qint64 n = count < 0 ? left : std::min(count, left);
    QByteArray out = m_data.mid(m_pos, n);
    m_pos += n;
    return out;
}

QByteArray Stream::encode(const QString &text) const
{
    if (isGbk(m_charset)) return text::toGbk(text);
    // UTF-16 goes out in the machine's own byte order with no byte order mark added, two bytes per
    // code unit.
    if (m_charset == u"unicode" || m_charset == u"utf-16")
        return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return text.toUtf8();
}

QString Stream::decode(const QByteArray &bytes) const
{
    if (isGbk(m_charset)) return text::fromGbk(bytes);
    // The division drops an odd last byte: 5 bytes give 2 code units.
    if (m_charset == u"unicode" || m_charset == u"utf-16")
        return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    return QString::fromUtf8(bytes);
}

void Stream::WriteText(const QString &text)
{
    checkType(StreamType::Text);
    const QByteArray bytes = encode(text);
    const qint64 end = m_pos + bytes.size();
    if (end > m_data.size()) m_data.resize(end);
    std::copy(bytes.begin(), bytes.end(), m_data.begin() + m_pos);
    m_pos = end;
}

QString Stream::ReadText(qint64 characters)
{
    checkType(StreamType::Text);
    QString all = decode(m_data.mid(m_pos));
    if (characters >= 0 && characters < all.size()) {
        all.truncate(characters);
        // Characters differ in width, so the bytes consumed are found by encoding the returned
        // part again. In GBK, reading 2 characters of "中文A" moves the position by 4. The count is
        // in UTF-16 code units.
        m_pos += encode(all).size();
    } else {
        m_pos = m_data.size();
    }
    return all;
}

void Stream::LoadFromFile(const QString &path)
{
    checkOpen();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(errc::FileOpen, QStringLiteral("打开文件“%1”失败：%2").arg(path, f.errorString()));
    m_data = f.readAll();
    m_pos = 0;
}

void Stream::SaveToFile(const QString &path, int options) const
{
    checkOpen();
    if (!(options & SaveOptions::CreateOverWrite) && QFileInfo::exists(path))
        throw Error(errc::FileWrite, QStringLiteral("写文件“%1”失败：文件已经存在。").arg(path));
    // The whole buffer is written, whatever the position. An existing file is replaced only at
    // commit, so a failed write leaves it as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_data) != m_data.size() || !f.commit())
        throw Error(errc::FileWrite, QStringLiteral("写文件“%1”失败：%2").arg(path, f.errorString()));
}

}  // namespace zq::db
