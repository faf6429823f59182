import QtQuick 2.15
import QtTest 1.15
import "qrc:/utils.js" as Utils

// The power-of-two helpers of the sheet layout.
TestCase {
    name: "Utils"

    function test_isPowerOfTwo_data() {
        return [
            { tag: "0", value: 0, expected: false },
            { tag: "1", value: 1, expected: true },
            { tag: "2", value: 2, expected: true },
            { tag: "3", value: 3, expected: false },
            { tag: "6", value: 6, expected: false },
            { tag: "64", value: 64, expected: true },
            { tag: "1024", value: 1024, expected: true },
            { tag: "4.5 (integer part counts)", value: 4.5, expected: true },
            { tag: "0.5 (between 0 and 1)", value: 0.5, expected: true },
            { tag: "-4", value: -4, expected: false },
        ]
    }

    function test_isPowerOfTwo(data) {
        compare(Utils.isPowerOfTwo(data.value), data.expected)
    }

    function test_getNextPowerOfTwo_data() {
        return [
            { tag: "0", value: 0, expected: 0 },
            { tag: "negative", value: -3, expected: 0 },
            { tag: "0.25", value: 0.25, expected: 1 },
            { tag: "1", value: 1, expected: 1 },
            { tag: "2", value: 2, expected: 2 },
            { tag: "3", value: 3, expected: 4 },
            { tag: "64", value: 64, expected: 64 },
            { tag: "100", value: 100, expected: 128 },
            { tag: "1025", value: 1025, expected: 2048 },
            { tag: "2^29", value: 536870912, expected: 536870912 },
            // Fractional sizes give a whole power of two, never themselves.
            { tag: "4.5", value: 4.5, expected: 8 },
            { tag: "32.25", value: 32.25, expected: 64 },
            { tag: "64.5", value: 64.5, expected: 128 },
            { tag: "128.001", value: 128.001, expected: 256 },
        ]
    }

    function test_getNextPowerOfTwo(data) {
        compare(Utils.getNextPowerOfTwo(data.value), data.expected)
    }

    function test_canPowerOfTwoWithColumn_data() {
        return [
            { tag: "5 of 100x60 in 4", frames: 5, width: 100, height: 60, columns: 4,
              expected: { canDo: true, cellWidth: 128, cellHeight: 64, columns: 4 } },
            { tag: "8 of 100x60 in 1", frames: 8, width: 100, height: 60, columns: 1,
              expected: { canDo: true, cellWidth: 128, cellHeight: 64, columns: 1 } },
            { tag: "5 in 3 (3 does not divide 512)", frames: 5, width: 100, height: 60,
              columns: 3, expected: { canDo: false, cellWidth: 100, cellHeight: 60, columns: 0 } },
            { tag: "no columns", frames: 5, width: 100, height: 60, columns: 0,
              expected: { canDo: false, cellWidth: 100, cellHeight: 60, columns: 0 } },
            { tag: "2 of 32.25 in 2", frames: 2, width: 32.25, height: 32.25, columns: 2,
              expected: { canDo: true, cellWidth: 64, cellHeight: 64, columns: 2 } },
        ]
    }

    function test_canPowerOfTwoWithColumn(data) {
        var result = Utils.canPowerOfTwoWithColumn(data.frames, data.width, data.height, data.columns)
        compare(result, data.expected)
    }

    function test_canDoPowerOfTwo_data() {
        return [
            { tag: "no frames", frames: 0, width: 100, height: 60,
              canDo: false, columns: 0, validColumns: [], cellWidth: 100, cellHeight: 60 },
            { tag: "1 frame", frames: 1, width: 100, height: 60,
              canDo: true, columns: 1, validColumns: [1], cellWidth: 128, cellHeight: 64 },
            { tag: "3 frames", frames: 3, width: 100, height: 60,
              canDo: true, columns: 2, validColumns: [2], cellWidth: 128, cellHeight: 64 },
            { tag: "5 frames", frames: 5, width: 100, height: 60,
              canDo: true, columns: 4, validColumns: [4], cellWidth: 128, cellHeight: 64 },
            { tag: "6 frames", frames: 6, width: 100, height: 60,
              canDo: true, columns: 4, validColumns: [4], cellWidth: 128, cellHeight: 64 },
            { tag: "7 frames", frames: 7, width: 100, height: 60,
              canDo: true, columns: 2, validColumns: [2, 4], cellWidth: 128, cellHeight: 64 },
            { tag: "8 frames", frames: 8, width: 100, height: 60,
              canDo: true, columns: 1, validColumns: [1, 2, 4, 8], cellWidth: 128, cellHeight: 64 },
            { tag: "2 fractional frames", frames: 2, width: 32.25, height: 32.25,
              canDo: true, columns: 1, validColumns: [1, 2], cellWidth: 64, cellHeight: 64 },
        ]
    }

    function test_canDoPowerOfTwo(data) {
        var result = Utils.canDoPowerOfTwo(data.frames, data.width, data.height)
        compare(result.canDo, data.canDo)
        compare(result.columns, data.columns)
        compare(result.validColumns, data.validColumns)
        compare(result.cellWidth, data.cellWidth)
        compare(result.cellHeight, data.cellHeight)
    }
}
