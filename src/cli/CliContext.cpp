/*
 * Takes options and flags out of the argument list in place, so that what is left over is
 * positional or unexpected.
 */
#include "cli/CliContext.h"

namespace corvane::cli {

bool takeOption(QStringList& args, const QString& name, QString* value)
{
    for (int i = 0; i < args.size(); ++i) {
        // A name in last place has no value and stays in args.
        if (args.at(i) == name && i + 1 < args.size()) {
            *value = args.at(i + 1);
            args.remove(i, 2);
            return true;
        }
        if (args.at(i).startsWith(name + u'=')) {
            *value = args.at(i).mid(name.size() + 1);
            args.removeAt(i);
            return true;
        }
    }
    return false;
}

bool takeFlag(QStringList& args, const QString& name)
{
    return args.removeAll(name) > 0;
}

}  // namespace corvane::cli
