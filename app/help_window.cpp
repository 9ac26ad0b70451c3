/*
 * Builds the help page from an HTML resource compiled into the program by filling three blanks:
 * the version, the current working folder, and a credits section made from the table of content
 * libraries whose files lie in a given folder. showFor keeps at most one help window per owner and
 * refills its browser only while the window is hidden. openWithDesktop starts xdg-open without
 * waiting and reports a failure only through its callback.
 */
#include "app/help_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "app/images.h"
#include "platform/content_loader.h"

// Q_INIT_RESOURCE has to be expanded outside any namespace, so this global wrapper exists for
// page() to call.
static void initHelpPage() { Q_INIT_RESOURCE(help); }

namespace kelvora {
namespace {

// What each content library holds and whose data it is, as their licences ask
// to be credited. A library's credits are shown only where it is installed.
struct LibraryCredits {
    // The file name looked for in the library folder; it is also shown in bold as the paragraph's
    // heading.
    const char* file;
    const char* contents;
    const char* credits;
    bool lectionary;  // also holds supplements made from the lectionary tables
};

// Credits shared by two entries of the table.
const char kTyndale[] =
    "Заметки к учебнику (Тиндейл): «Tyndale Open Study Notes» © 2019 Tyndale House Publishers "
    "(<a href=\"https://tyndaleopenresources.com/\">https://tyndaleopenresources.com/</a>), "
    "русский перевод проекта Aquifer (<a href=\"https://github.com/BibleAquifer/AquiferOpenStudyNotes\">"
    "BibleAquifer/AquiferOpenStudyNotes</a>), лицензия CC BY-SA 4.0 "
    "(<a href=\"https://creativecommons.org/licenses/by-sa/4.0/\">https://creativecommons.org/licenses/by-sa/4.0/</a>). "
    "Изменения: заметки упорядочены по стихам, места перенумерованы по Синодальному переводу и записаны "
    "сокращениями программы, ссылки заменены записанными ссылками, текст переведён в формат RTF. "
    "Документы библиотеки распространяются на тех же условиях.";

// Appended, after a space, to the credits of every entry whose lectionary flag is set.
const char kLectionary[] =
    "Таблицы чтений «orthodox_calendar» (Paul Kachur, по практике Православной Церкви в Америке, "
    "<a href=\"https://github.com/paulkachur/orthodox_calendar\">https://github.com/paulkachur/orthodox_calendar</a>), "
    "лицензия MIT: Copyright (c) 2018 Paul Kachur. Permission is hereby granted, free of charge, to any person "
    "obtaining a copy of this software and associated documentation files (the \"Software\"), to deal in the "
    "Software without restriction, including without limitation the rights to use, copy, modify, merge, publish, "
    "distribute, sublicense, and/or sell copies of the Software, and to permit persons to whom the Software is "
    "furnished to do so, subject to the following conditions: The above copyright notice and this permission "
    "notice shall be included in all copies or substantial portions of the Software. THE SOFTWARE IS PROVIDED "
    "\"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED. Русские названия дней и праздников и текст "
    "чтений (из Синодального перевода) добавлены для программы.";

// The order here is the order of the paragraphs on the page; an entry appears only when its file
// exists.
const LibraryCredits kLibraryCredits[] = {
    {"TolkovEv.DLL", "толкования на Евангелия", kTyndale, false},
    {"TolkovPavel.DLL", "толкования на послания апостола Павла", kTyndale, false},
    {"TolkovApok.DLL", "толкования на Апокалипсис",
     "Тексты этих толкований в издание не входят: библиотека показывает только уведомление.", false},
    {"TolkovPosl.DLL", "паримии, родословие и последовательность евангельских событий, толкования на Деяния и "
                       "соборные послания",
     "Тексты паримий, родословия и евангельских событий взяты из Синодального перевода (общественное достояние); "
     "их порядок и таблица событий составлены для программы. Паримии:", true},
    {"Others.DLL", "Дидахе, хронология жизни апостола Павла, указатель чтений на каждый день года",
     "«Дидахе»: перевод с греческого (изд. K. Lake, «The Apostolic Fathers», 1912, общественное достояние), "
     "выполненный для программы. «Хронология жизни апостола Павла» основана на «Theographic Bible Metadata» "
     "(Robert Rouse и соавторы, <a href=\"https://github.com/robertrouse/theographic-bible-metadata\">"
     "https://github.com/robertrouse/theographic-bible-metadata</a>), лицензия CC BY-SA 4.0 "
     "(<a href=\"https://creativecommons.org/licenses/by-sa/4.0/\">https://creativecommons.org/licenses/by-sa/4.0/</a>); "
     "события переведены на русский язык и перенумерованы по Синодальному переводу, таблица распространяется на тех "
     "же условиях. Указатель чтений:", true},
    {"Palestina.DLL", "карты",
     "Места и их координаты, границы областей, моря, озёра и реки: OpenBible.info, «Bible Geocoding Data» "
     "(<a href=\"https://github.com/openbibleinfo/Bible-Geocoding-Data\">"
     "https://github.com/openbibleinfo/Bible-Geocoding-Data</a>), лицензия CC BY 4.0 "
     "(<a href=\"https://creativecommons.org/licenses/by/4.0/\">https://creativecommons.org/licenses/by/4.0/</a>); "
     "очертания, взятые из OpenStreetMap: © участники OpenStreetMap, лицензия ODbL 1.0 "
     "(<a href=\"https://www.openstreetmap.org/copyright\">https://www.openstreetmap.org/copyright</a>). "
     "Береговые линии: Natural Earth (общественное достояние), в виде пакета world-atlas (лицензия ISC). "
     "Русские названия даны по Синодальному переводу; данные упрощены и обрезаны по краям карт.", false},
};

// Gives one paragraph per installed library, in the form "<p><b>file</b> (contents): credits</p>".
// An empty directory counts no library as present, so only the fallback paragraph is returned.
QString librariesSection(const std::filesystem::path& directory) {
    QString html;
    for (const LibraryCredits& library : kLibraryCredits) {
        std::error_code error;
        // The error_code overload does not throw: a folder that cannot be read counts as having no
        // libraries.
        if (directory.empty() || !std::filesystem::is_regular_file(directory / library.file, error)) continue;
        QString credits = QString::fromUtf8(library.credits);
        if (library.lectionary) credits += QLatin1Char(' ') + QString::fromUtf8(kLectionary);
        // A single arg() call with three arguments fills %1 to %3 in one pass, so a percent sign
        // inside the credits is not taken for a placeholder. The credits' links go into the page
        // as markup.
        html += QStringLiteral("<p><b>%1</b> (%2): %3</p>\n")
                    .arg(QString::fromLatin1(library.file), QString::fromUtf8(library.contents), credits);
    }
    // Reached when no library file was found or the directory was empty.
    if (html.isEmpty())
        html = QString::fromUtf8("<p>Библиотеки содержимого (толкования, приложения, карты) рядом с программой "
                                 "не установлены.</p>\n");
    return html;
}

}  // namespace

// Qt::Window makes it a top-level window even with an owner; the owner as parent still deletes it
// along with itself.
HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QString::fromUtf8("Кельвора — справка"));
    setWindowIcon(images::appIcon());
    browser_->setObjectName(QStringLiteral("HelpText"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // The size is 680 by 720, capped by the available area of the owner's screen, or of the
    // primary screen when there is no owner. For example, an area of 1024 by 600 gives 680 by 600,
    // and the window is then centred in the area.
    if (QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(std::min(680, area.width()), std::min(720, area.height()));
        move(area.center() - rect().center());
    }
}

QString HelpWindow::page(const std::filesystem::path& libraryDirectory) {
    // A function-local static initialiser, so the resource is registered once, on the first call.
    static const bool registered = (initHelpPage(), true);
    (void)registered;
    QFile file(QStringLiteral(":/help/help.html"));
    // A missing resource gives an empty string, which showFor treats as nothing to show.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString html = QString::fromUtf8(file.readAll());
    html.replace(QStringLiteral("{{VERSION}}"), QStringLiteral(KELVORA_VERSION));
    // The folder path is escaped because it goes into HTML markup.
    html.replace(QStringLiteral("{{DATA_FOLDER}}"), QDir::currentPath().toHtmlEscaped());
    html.replace(QStringLiteral("{{LIBRARIES}}"), librariesSection(libraryDirectory));
    return html;
}

bool HelpWindow::showFor(QWidget* owner) {
    const QString html = page(content::programDirectory());
    if (html.isEmpty()) return false;
    // Only direct children are searched, so each owner gets one help window. Without an owner,
    // every call makes a new window, which is deleted when it is closed. An owned window is only
    // hidden on close and is reused.
    auto* window = owner ? owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new HelpWindow(owner);
        if (!owner) window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Filled anew when it comes up again: the working folder and the libraries
    // may have changed; an open window keeps its place in the text.
    if (!window->isVisible()) window->browser_->setHtml(html);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

// The process is a child of context, and both connections use context, so nothing outlives
// context. deleteLater frees the process after the current signal returns.
void openWithDesktop(const QString& absolutePath, QObject* context, std::function<void()> failed) {
    auto* opener = new QProcess(context);
    auto done = [opener, failed](bool ok) {
        opener->deleteLater();
        if (!ok && failed) failed();
    };
    // FailedToStart is the only error after which finished never comes, so it is the only one
    // handled here. A crash still arrives through finished with CrashExit.
    QObject::connect(opener, &QProcess::errorOccurred, context, [done](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) done(false);
    });
    QObject::connect(opener, &QProcess::finished, context, [done](int exitCode, QProcess::ExitStatus status) {
        // Success needs a normal exit with code 0: a crash or any nonzero exit calls failed.
        done(status == QProcess::NormalExit && exitCode == 0);
    });
    // xdg-open's error messages go to this program's standard error. Its standard output stays in
    // the process buffer and is never read.
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    opener->start(QStringLiteral("xdg-open"), {absolutePath});
}

}  // namespace kelvora
