/*
 * Plans how the organ folder's presets or recordings are copied into a pool folder. planPool uses
 * isPoolFile to sort listing entries into pool files and others, then asks one PoolNamer for each
 * pool file's target name. The namer holds the pool's taken names and adds each name it hands out,
 * so later files of the same run clash with earlier ones. It also counts the recording duplicates
 * that the plan reports.
 */
#include "fileops/core/PoolPlan.h"

#include "fileops/core/BackupPlan.h"
#include "fileops/core/OrganNames.h"

namespace qzn::poolplan {

using organnames::EntryNames;
using organnames::OrganKind;

QString stickPattern(Pool pool) {
    return pool == Pool::Presets ? QStringLiteral("*.?pg") : QStringLiteral("*.?mr");
}

namespace {

const organnames::OrganForm* formOf(Pool pool, const QString& name) {
    // Upper-casing lets the case-sensitive parser accept "asong002.lmr"; a valid organ name of the
    // other kind is rejected by the kind check.
    const std::optional<organnames::OrganName> organ =
        organnames::parseOrganFileName(name.toUpper());
    if (!organ) return nullptr;
    const OrganKind kind = pool == Pool::Presets ? OrganKind::Preset : OrganKind::Recording;
    return organ->form->kind == kind ? organ->form : nullptr;
}

}  // namespace

bool isPoolFile(Pool pool, const QString& name) { return formOf(pool, name) != nullptr; }

PoolNamer::PoolNamer(Pool pool, EntryNames taken) : pool_(pool), taken_(std::move(taken)) {}

QString PoolNamer::nameFor(const QString& entryName, const QString& storedName) {
    const organnames::OrganForm* form = formOf(pool_, entryName);
    // The backupplan extension is used only when the name matches no form of this pool.
    const QString extension = form ? QString::fromLatin1(form->computerExtension)
                                   : backupplan::computerExtension(entryName);
    QString base = backupplan::safeStoredName(storedName);
    QString name = base + u'.' + extension;
    if (pool_ == Pool::Presets) {
        // clash_ is a member, so preset numbers run on over the whole run: if "Strings.SPG" is
        // taken the file gets "Strings_#1.SPG", and a later clashing preset starts at "_#2".
        while (taken_.taken(name))
            name = base + QStringLiteral("_#") + QString::number(++clash_) + u'.' + extension;
    } else {
        // base keeps each suffix, so with "A.AMR" and "A (1).AMR" taken the result is "A (1)
        // (2).AMR", and duplicates rises by 2.
        for (int clash = 1; taken_.taken(name); ++clash) {
            base += QStringLiteral(" (%1)").arg(clash);
            name = base + u'.' + extension;
            ++duplicates_;
        }
    }
    taken_.add(name);
    return name;
}

Plan planPool(Pool pool, const QStringList& listing,
              const std::function<QString(const QString& entryName)>& storedNameOf,
              const EntryNames& poolEntries) {
    PoolNamer namer(pool, poolEntries);
    Plan plan;
    for (const QString& entry : listing) {
        if (!isPoolFile(pool, entry)) {
            plan.leftAlone << entry;
            continue;
        }
        // storedNameOf is asked only for pool files, in listing order, and that order decides
        // which file keeps the plain name.
        plan.copies.push_back({entry, namer.nameFor(entry, storedNameOf(entry))});
    }
    plan.duplicates = namer.duplicates();
    return plan;
}

}  // namespace qzn::poolplan
