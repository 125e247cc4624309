#pragma once
// Running instances of the program: each instance leaves a small marker file with its process
// number in a folder they share (the program's tmp folder) while it runs; another instance
// finds it there. A marker whose process has ended (a crash leaves it behind) is recognised as
// stale and removed.

#include <QString>

class SingleInstance {
public:
    explicit SingleInstance(const QString& folder);
    ~SingleInstance();   // removes this instance's marker
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Leaves this instance's marker; false when the folder cannot take it.
    bool Register();
    bool Registered() const { return registered_; }
    const QString& Folder() const { return folder_; }

    // The process number of another running instance, or 0 when there is none.
    qint64 FindOther() const;

    // This process's number.
    static qint64 CurrentPid();

private:
    QString MarkerPath(qint64 pid) const;

    QString folder_;
    bool registered_ = false;
};
