#include "ui/qt/win_app_single_ex.h"

#include <unistd.h>

#include <QApplication>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>

namespace ordwell {

namespace {

constexpr int kHandOverTimeoutMs = 2000;

}  // namespace

CWinAppSingleEx::~CWinAppSingleEx() = default;

QString CWinAppSingleEx::InstancePath(const QString& name) {
  // The runtime folder is the user's own (mode 0700); the user id in the
  // name keeps users apart even where it falls back to a shared folder.
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
         QLatin1Char('/') + name + QLatin1Char('-') + QString::number(getuid());
}

bool CWinAppSingleEx::InitSingleInstance(const QString& name,
                                         const QString& fileName) {
  if (name.isEmpty()) return true;
  const QString path = InstancePath(name);
  instanceLock_ = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
  // Held only while its process lives: a lock left by a crash is taken over.
  instanceLock_->setStaleLockTime(0);
  if (instanceLock_->tryLock(0)) {
    ListenForLaterCopies(path + QStringLiteral(".socket"));
    return true;
  }
  // A lock that cannot be made at all is no reason not to run.
  if (instanceLock_->error() != QLockFile::LockFailedError) return true;
  HandOver(path + QStringLiteral(".socket"), fileName);
  return false;
}

void CWinAppSingleEx::ListenForLaterCopies(const QString& path) {
  instanceServer_ = std::make_unique<QLocalServer>();
  instanceServer_->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock, so a socket file left here is a dead copy's.
  QLocalServer::removeServer(path);
  instanceServer_->listen(path);
  QObject::connect(instanceServer_.get(), &QLocalServer::newConnection, [this] {
    while (QLocalSocket* socket = instanceServer_->nextPendingConnection()) {
      // The later copy writes its file name and hangs up.
      const auto takeHandOver = [this, socket] {
        const QByteArray fileName = socket->readAll();
        socket->deleteLater();
        OnAnotherInstance(QString::fromUtf8(fileName));
      };
      if (socket->state() == QLocalSocket::UnconnectedState)
        takeHandOver();
      else
        QObject::connect(socket, &QLocalSocket::disconnected, socket,
                         takeHandOver);
    }
  });
}

void CWinAppSingleEx::HandOver(const QString& path, const QString& fileName) {
  // A copy that cannot reach the first one quits all the same.
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kHandOverTimeoutMs)) return;
  socket.write(fileName.toUtf8());
  socket.waitForBytesWritten(kHandOverTimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState)
    socket.waitForDisconnected(kHandOverTimeoutMs);
}

bool CWinAppSingleEx::OnAnotherInstance(const QString& /*fileName*/) {
  if (mainWindow_ == nullptr) return true;
  // The box open over the window, if any, is what the user must see.
  QWidget* popup = QApplication::activeModalWidget();
  if (popup == nullptr) popup = mainWindow_;
  popup->raise();
  if (!mainWindow_->isVisible() || mainWindow_->isMinimized())
    mainWindow_->showNormal();
  popup->raise();
  popup->activateWindow();
  return true;
}

}  // namespace ordwell
