#!/bin/bash
# Makes the seed corpus of the still-image fuzz target in the given folder:
# tiny pictures in every format ImageMagick writes here that FreeImage reads,
# a few of the standard PNG test images, and inputs that once crashed the
# TARGA reader.
set -euo pipefail
out=${1:?usage: fuzz-seeds.sh folder}
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A small picture with transparency and a few colours.
convert -size 8x6 gradient:red-blue \( -size 8x6 gradient:white-none \) \
    -compose CopyOpacity -composite "$tmp/base.png"
make() { # [coder:]name, then convert options
    local spec=$1; shift
    local coder=""
    case "$spec" in *:*) coder="${spec%%:*}:"; spec="${spec#*:}" ;; esac
    convert "$tmp/base.png" "$@" "$coder$out/$spec" 2>/dev/null || echo "skipped $spec"
}
make rgba.png
make PNG8:palette.png -colors 5
make grey.png -colorspace Gray
make PNG64:deep.png -depth 16
make interlaced.png -interlace PNG
make plain.bmp -alpha off
make BMP3:rle8.bmp -alpha off -colors 8 -type Palette -compress RLE
make plain.tga -compress None
make rle.tga -compress RLE
make palette.tga -colors 6 -type Palette -compress RLE
make picture.gif
make picture.jpg -alpha off -quality 80
make picture.tif -compress LZW
make picture.pcx
make picture.ppm -alpha off
make picture.pgm -colorspace Gray
make picture.xpm -colors 4
make picture.ico
make picture.sgi
make picture.ras
make picture.psd
make picture.hdr -alpha off
make picture.webp
for f in basn0g01 basn2c16 basn3p04 basn4a08 ftbbn0g04 ftbbn2c16 ; do
    cp "$root/tests/formats/data/png/pngsuite/$f.png" "$out/" 2>/dev/null || true
done
cp "$root/tests/formats/data/png/testpngs/gray-4-1.8-tRNS.png" "$out/" 2>/dev/null || true
# Run-length TARGAs that crashed FreeImage (kept in tst_imageheadercheck too).
echo 02000a96b9070008e39ffd2b07000b00100001b1d57628c0b2b8203e541746d82968a69a0180a4a4a9ea581044b595dc17db31b345b500bc8c6d937c6f1b0c579045 | xxd -r -p > "$out/crash1.tga"
echo 0100091fc5050010ee7bdb2502002000083022688c215f6780476e54fa5f8ed9aad80ab73b426baece0e317b11ff901e99dc84286d90ed5942b579b227bfe885e3c24def14 | xxd -r -p > "$out/crash4.tga"
ls "$out" | wc -l | xargs echo "seeds:"
