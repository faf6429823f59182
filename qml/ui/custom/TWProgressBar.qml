import QtQuick 2.15

// The program's progress bar (the Material variant takes that style's look).
SteppedProgressBar {
}
