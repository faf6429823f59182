import QtQuick 2.15
import QtQuick.Controls 2.15

// The footer of every dialog.
DialogButtonBox {
}
