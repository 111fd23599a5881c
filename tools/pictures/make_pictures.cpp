// tools/pictures/make_pictures.cpp: vinalis-make-pictures, which draws the
// program's pictures.
//
// The pictures among the resources are drawn with antialiasing rather than
// kept only as edited files, so that anyone can make them again and get the
// same pixels:
//
//   vinalis-make-pictures <directory>
//
// writes them into that directory (normally resources/bitmaps), each screen's
// from a file of its own:
//
//   105 to 108  the main menu's rows            main_menu_pictures.cpp
//   131         the thermometer chart           temperature_pictures.cpp
//   144 to 146  the serving temperature's scroll temperature_pictures.cpp
//   134         the imprint's logo strip        imprint_pictures.cpp
//   148 to 153  the search form's animation     search_animation_pictures.cpp
//
// Their lettering is DejaVu Sans, loaded from the file that Debian's
// fonts-dejavu-core installs, so that the same glyphs are drawn wherever the
// generator runs; without that file the generator refuses to write the
// pictures that have lettering.
#include "picture_kit.h"

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

// Writes the pictures into the directory named by the one argument, which
// must exist. Exit code 0 on success, 1 when a file could not be written or
// the lettering is missing, 2 on a wrong command line.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vinalis-make-pictures <directory>\n");
        return 2;
    }
    // Lettering needs the font machinery, but no display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const QDir directory(QString::fromLocal8Bit(argv[1]));
    if (!directory.exists()) {
        std::fprintf(stderr, "vinalis-make-pictures: no directory %s\n", argv[1]);
        return 2;
    }
    bool ok = pictures::writeMainMenuPictures(directory);
    if (!pictures::loadLettering())
        return 1;
    ok = pictures::writeTemperaturePictures(directory) && ok;
    ok = pictures::writeImprintPictures(directory) && ok;
    ok = pictures::writeSearchAnimationPictures(directory) && ok;
    return ok ? 0 : 1;
}
