#pragma once

// Fake ffmpeg programs for the tests: a script named "ffmpeg" in a folder of
// its own, put first on PATH for the lifetime of a FakeFfmpeg. Every script
// but the start failure appends its argument line to log() first.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

class FakeFfmpeg
{
public:
    enum Kind {
        StartFailure,   // "#!/nonexistent/sh": the start fails
        Crash,          // kills itself with SIGSEGV
        PartialOutput,  // a file beside the last argument, then exit 1
        Sleeping,       // a frame beside the last argument, then sleeps 30 s
        HangingPalette, // sleeps 30 s on the palette pass, else the real ffmpeg
        Slow,           // sleeps 1 s, then the real ffmpeg
        Logging,        // the real ffmpeg
        Chatty,         // "chatty step one" on standard error, waits for goFile(), then the real ffmpeg
        Truncating,     // empties its output file (the last argument), writes a little, sleeps 30 s
        TrailerError    // writes part of its output file, reports a failed trailer, exits 0
    };

    // The real ffmpeg, looked up once before any fake is on PATH.
    static QString real()
    {
        static const QString path = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        return path;
    }

    FakeFfmpeg(const QString &folder, Kind kind)
        : m_folder(QDir(folder).absolutePath())
        , m_oldPath(qgetenv("PATH"))
    {
        real();
        QDir().mkpath(m_folder);
        QFile::remove(log());
        QFile::remove(pidFile());
        QFile::remove(folderFile());
        QFile::remove(goFile());
        QByteArray script;
        if (kind == StartFailure) {
            script = "#!/nonexistent/sh\nexit 0\n";
        } else {
            script = "#!/bin/sh\nprintf '%s\\n' \"$*\" >> " + quoted(log()) + "\n"
                     "for last; do :; done\n"
                     // The folder of the last argument, an image2 pattern
                     // or a file name, with "%%" read back as "%".
                     "dir=$(dirname \"$last\" | sed 's/%%/%/g')\n";
            switch (kind) {
            case Crash:
                script += "kill -SEGV $$\n";
                break;
            case PartialOutput:
                script += "echo partial > \"$dir/partial-frame001.png\" && printf '%s\\n' \"$dir\" > "
                          + quoted(folderFile()) + "\nexit 1\n";
                break;
            case Sleeping:
                script += "printf '%s\\n' \"$dir\" > " + quoted(folderFile()) + "\n"
                          "echo frame > \"$dir/sleep-frame001.png\"\n"
                          "echo $$ > " + quoted(pidFile()) + "\nexec sleep 30\n";
                break;
            case HangingPalette:
                script += "case \"$*\" in *palettegen*) echo $$ > " + quoted(pidFile())
                          + "; exec sleep 30;; esac\nexec " + quoted(real()) + " \"$@\"\n";
                break;
            case Chatty:
                script += "echo $$ >> " + quoted(pidFile()) + "\n"
                          "echo 'chatty step one' >&2\n"
                          "while [ ! -e " + quoted(goFile()) + " ]; do sleep 0.05; done\n"
                          "exec " + quoted(real()) + " \"$@\"\n";
                break;
            case Slow:
                script += "echo $$ >> " + quoted(pidFile()) + "\nsleep 1\nexec " + quoted(real())
                          + " \"$@\"\n";
                break;
            case Truncating:
                script += ": > \"$last\"\necho partial >> \"$last\"\n"
                          "echo $$ > " + quoted(pidFile()) + "\nexec sleep 30\n";
                break;
            case TrailerError:
                script += "echo partial > \"$last\"\n"
                          "echo \"[mp4 @ 0x1] Error writing trailer of $last: No space left on device\" >&2\n"
                          "exit 0\n";
                break;
            default:
                script += "exec " + quoted(real()) + " \"$@\"\n";
                break;
            }
        }
        QFile file(m_folder + QStringLiteral("/ffmpeg"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(script);
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        }
        qputenv("PATH", QFile::encodeName(m_folder) + ':' + m_oldPath);
    }

    ~FakeFfmpeg() { qputenv("PATH", m_oldPath); }

    FakeFfmpeg(const FakeFfmpeg &) = delete;
    FakeFfmpeg &operator=(const FakeFfmpeg &) = delete;

    QString log() const { return m_folder + QStringLiteral("/calls.log"); }
    QString pidFile() const { return m_folder + QStringLiteral("/pid"); }
    // The folder of the last argument, written by the sleeping fake and,
    // once its file is there, by the partial-output fake.
    QString folderFile() const { return m_folder + QStringLiteral("/folder"); }
    // The file the chatty fake waits for.
    QString goFile() const { return m_folder + QStringLiteral("/go"); }

    QStringList calls() const { return lines(log()); }
    QList<qint64> pids() const
    {
        QList<qint64> result;
        for (const QString &line : lines(pidFile()))
            result << line.toLongLong();
        return result;
    }
    QString lastFolder() const
    {
        const QStringList l = lines(folderFile());
        return l.isEmpty() ? QString() : l.first();
    }

    // True while a process of that id exists (also as an unreaped zombie).
    static bool processExists(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH); }

private:
    static QByteArray quoted(const QString &path)
    {
        QByteArray bytes = QFile::encodeName(path);
        bytes.replace('\'', "'\\''");
        return '\'' + bytes + '\'';
    }
    static QStringList lines(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString m_folder;
    QByteArray m_oldPath;
};
