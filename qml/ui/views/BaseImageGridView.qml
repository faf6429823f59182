import QtQuick 2.15
import QtQml.Models 2.15
import "../.."

// The cells of the document: a grid of one TileFrame per row of the frame
// model, with the document's model and undo manager.
Grid {
    id: base

    property var view: null
    property real scaleFactor: 1
    property bool animateMoves: true
    property int previewIndex: -1
    property var selectionMap: ({})
    property bool dragEnabled: true
    property alias undoManager: uManager
    property alias undoStack: uManager
    property alias tileModel: mainModel
    property alias visualModel: visualModel
    property alias repeater: repeater

    signal tileImageSizeChanged(int index, var objID, size newSize)

    columns: mainModel.columns > 0 ? mainModel.columns : 1
    spacing: 0

    function rectOf(value) {
        if (value === undefined || value === null)
            return Qt.rect(0, 0, 0, 0)
        return Qt.rect(Number(value.x), Number(value.y), Number(value.width), Number(value.height))
    }

    UndoManager {
        id: uManager
        visible: false
    }

    ImageTileModel {
        id: mainModel
    }

    move: Transition {
        enabled: base.animateMoves
        NumberAnimation {
            properties: "x,y"
            easing.type: Easing.OutQuad
        }
    }

    Repeater {
        id: repeater
        model: DelegateModel {
            id: visualModel
            model: mainModel
            delegate: TileFrame {
                id: frameDelegate
                view: base.view
                visualIndex: DelegateModel.itemsIndex
                frameWidth: Math.floor(mainModel.cellWidth * base.scaleFactor)
                frameHeight: Math.floor(mainModel.cellHeight * base.scaleFactor)
                scaleFactor: base.scaleFactor
                objID: model.objID
                imageSource: model.imageFrame
                trimRect: base.rectOf(model.imageTrimRect)
                imageRect: base.rectOf(model.imageSheetClippingRect)
                frameRect: base.rectOf(model.frameRect)
                isHighlighted: base.selectionMap[model.objID] === true
                isOutlined: DelegateModel.itemsIndex === base.previewIndex
                dragEnabled: base.dragEnabled
                onTileImageSizeChanged: base.tileImageSizeChanged(frameDelegate.visualIndex,
                                                                  frameDelegate.objID, newSize)
            }
        }
    }
}
