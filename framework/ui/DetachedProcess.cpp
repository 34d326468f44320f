#include "framework/ui/DetachedProcess.h"

#include <QProcess>
#include <QStringList>

bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    // The process in between is reaped at once; the program itself belongs to the system's reaper.
    return QProcess::startDetached(QString::fromStdString(program), list);
}
