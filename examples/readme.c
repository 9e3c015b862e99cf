/* Runs the README's code, which the build takes from README.md, as a host would.
 *
 *   readme PICTURE PNG
 *
 * It exits with 0 when the picture was saved as PNG and came back turned, and drawn. */
#include <stdio.h>

#include "readme_snippet.h"

static int Width(HGLOBAL dib) {
  const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)GlobalLock(dib);
  const int width = info->biWidth;
  GlobalUnlock(dib);
  return width;
}

static int Height(HGLOBAL dib) {
  const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)GlobalLock(dib);
  const int height = info->biHeight;
  GlobalUnlock(dib);
  return height;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: readme PICTURE PNG\n", stderr);
    return 2;
  }
  HGLOBAL picture, saved;
  if (kovra4Read(argv[1], &picture) != KOVRA_OK) return 1;
  const HGLOBAL turned = SaveAndTurn(argv[1], argv[2]);
  if (turned == NULL || kovra4Read(argv[2], &saved) != KOVRA_OK) {
    fputs("the round trip failed\n", stderr);
    return 1;
  }
  const int right = Width(saved) == Width(picture) && Height(saved) == Height(picture) &&
                    Width(turned) == Height(picture) && Height(turned) == Width(picture);
  printf("%d x %d, saved as %d x %d, turned to %d x %d\n", Width(picture), Height(picture),
         Width(saved), Height(saved), Width(turned), Height(turned));

  const HDC dc = CreateCompatibleDC(NULL);
  const HBITMAP canvas = CreateCompatibleBitmap(dc, Width(turned), Height(turned));
  const HGDIOBJ old = SelectObject(dc, canvas);
  Draw(dc, turned);
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  GlobalFree(saved);
  GlobalFree(picture);
  return right ? 0 : 1;
}
