#include "ipat/IpatSession.h"

#include <utility>

namespace corvane::ipat {

struct IpatSession::Impl {
    IpatEndpoints endpoints;
    QString folder;
    int waitMilliseconds = 0;
    IpatSessionHooks hooks;
    int requests = 0;
};

IpatSession::IpatSession(IpatEndpoints endpoints, QString folder, int waitMilliseconds, IpatSessionHooks hooks)
    : impl_(std::make_unique<Impl>(Impl{std::move(endpoints), std::move(folder), waitMilliseconds, std::move(hooks)}))
{
}

IpatSession::~IpatSession() = default;

void IpatSession::setSecrets(const QStringList&) {}

QByteArray IpatSession::get(IpatServer, const QString&)
{
    throw IpatError("IPAT requests are not available in this build");
}

QByteArray IpatSession::post(IpatServer, const QString&, const QStringList&, const QString&)
{
    throw IpatError("IPAT requests are not available in this build");
}

void IpatSession::wait() {}

QString IpatSession::address(IpatServer server, const QString& path) const
{
    return (server == IpatServer::Member ? impl_->endpoints.memberServer : impl_->endpoints.informationServer) + path;
}

const QString& IpatSession::folder() const { return impl_->folder; }

int IpatSession::requestCount() const { return impl_->requests; }

QString phaseText(int phaseCode) { return QStringLiteral("ステータス: ") + QString::number(phaseCode); }

}  // namespace corvane::ipat
