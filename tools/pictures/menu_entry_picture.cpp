// A picture of a desktop entry as an applications menu shows it: the icon the
// entry names, looked up by name in the hicolor theme under ICON_DIR at 48
// pixels, with the entry's Name and GenericName beside it.
// Usage: menu_entry_picture DESKTOP_FILE ICON_DIR OUT.png

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

namespace {

QString entryValue(const QString& file, const QString& key) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QTextStream text(&in);
    while (!text.atEnd()) {
        const QString line = text.readLine();
        if (line.startsWith(key + QLatin1Char('='))) {
            return line.mid(key.size() + 1);
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: menu_entry_picture DESKTOP_FILE ICON_DIR OUT.png\n");
        return 2;
    }
    QApplication qt(argc, argv);
    const QString entry = QString::fromLocal8Bit(argv[1]);
    // The theme's description (index.theme) comes from the system's hicolor theme.
    QIcon::setThemeSearchPaths(
        {QString::fromLocal8Bit(argv[2]), QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    const QString iconName = entryValue(entry, QStringLiteral("Icon"));
    const QIcon icon = QIcon::fromTheme(iconName);
    if (icon.isNull()) {
        std::fprintf(stderr, "menu_entry_picture: no icon %s in the theme\n",
                     iconName.toLocal8Bit().constData());
        return 1;
    }
    constexpr int Size = 48;
    QImage row(360, Size + 16, QImage::Format_ARGB32);
    row.fill(QColor(246, 245, 244));
    QPainter p(&row);
    p.drawPixmap(8, 8, icon.pixmap(Size, Size));
    QFont name = p.font();
    name.setPixelSize(16);
    name.setBold(true);
    p.setFont(name);
    p.drawText(Size + 20, 30, entryValue(entry, QStringLiteral("Name")));
    QFont generic = name;
    generic.setBold(false);
    generic.setPixelSize(13);
    p.setFont(generic);
    p.setPen(QColor(90, 90, 90));
    p.drawText(Size + 20, 50, entryValue(entry, QStringLiteral("GenericName")));
    p.end();
    return row.save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}
