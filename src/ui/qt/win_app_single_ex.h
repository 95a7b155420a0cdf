#pragma once
// One running copy per user. The first copy holds a per-user lock and
// listens on a local socket, both named after the instance name and the user
// id; a later copy finds the lock taken, hands its file name (if it has one)
// to the first through the socket, and quits without a window. The first
// then brings its window, or the box open over it, to the front.
#include <memory>

#include <QLocalServer>
#include <QLockFile>
#include <QString>

class QWidget;

namespace ordwell {

class CWinAppSingleEx {
 public:
  CWinAppSingleEx() = default;
  virtual ~CWinAppSingleEx();
  CWinAppSingleEx(const CWinAppSingleEx&) = delete;
  CWinAppSingleEx& operator=(const CWinAppSingleEx&) = delete;

  // true when this process is to run: it is the first, or name is empty, or
  // the lock could not be set up at all; false when an earlier copy runs
  // and has been told. fileName is what a later copy hands over.
  bool InitSingleInstance(const QString& name, const QString& fileName);
  // A later copy started, handing over fileName (empty when it had none),
  // which is only dropped. Brings the main window forward; returns true.
  virtual bool OnAnotherInstance(const QString& fileName);

  // Where the lock and the socket live: the user's runtime folder.
  static QString InstancePath(const QString& name);

 protected:
  // The window that a later copy brings forward; null while there is none.
  QWidget* mainWindow_ = nullptr;

 private:
  void ListenForLaterCopies(const QString& path);
  static void HandOver(const QString& path, const QString& fileName);

  std::unique_ptr<QLockFile> instanceLock_;
  std::unique_ptr<QLocalServer> instanceServer_;
};

}  // namespace ordwell
