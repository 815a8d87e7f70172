/*
 * Loads a GIF into a label on demand and starts or stops it. Open has to succeed before Play or
 * Stop has an effect, since both pass over a null movie.
 */
#include "exchange/copyanimation.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QMovie>

namespace zq::exchange {

CopyAnimation::CopyAnimation(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("PlayAvi"));
    setMinimumSize(96, 40);
}

QString CopyAnimation::fileName()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/DbsCopy.gif");
}

void CopyAnimation::Open()
{
    if (m_movie) return;
    const QString file = fileName();
    auto *movie = new QMovie(file, QByteArray("gif"), this);
    // The member is set only after this check, so a failed Open leaves it null and can be tried
    // again.
    if (!QFile::exists(file) || !movie->isValid()) {
        delete movie;
        zq::raise(QStringLiteral("无法打开动画文件“%1”。").arg(file));
    }
    m_movie = movie;
    setMovie(m_movie);
}

void CopyAnimation::Play()
{
    if (m_movie) m_movie->start();
}

void CopyAnimation::Stop()
{
    if (m_movie) m_movie->stop();
}

bool CopyAnimation::playing() const { return m_movie && m_movie->state() == QMovie::Running; }

}  // namespace zq::exchange
