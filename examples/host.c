/* A small host. It loads Kovra.dll as an application would, and runs the image exports on every
 * file that its command line names.
 *
 *   host OUTPUT_FOLDER FILE...
 */
#include <stdio.h>
#include <string.h>

#include "kovra.h"

/* The exports that this host calls. LoadKovra must fill them before Process runs, and each
   signature must match its export, because Bind copies bare addresses that no compiler checks. */
static struct {
  int(KOVRA_CALL* read)(const char*, HGLOBAL*);
  int(KOVRA_CALL* save)(HGLOBAL, const char*);
  int(KOVRA_CALL* lighten)(HGLOBAL, HGLOBAL*, int);
  int(KOVRA_CALL* transform)(HGLOBAL, HGLOBAL*, int, int, int);
  int(KOVRA_CALL* toPng)(HGLOBAL, HGLOBAL*);
  int(KOVRA_CALL* fromPng)(HGLOBAL, HGLOBAL*);
} kovra;

static const char* outputFolder;

/* Takes the address of a function pointer as void*, so that one function serves every signature,
   and copies the address in bytewise. A missing export leaves null there and returns FALSE. */
static BOOL Bind(HMODULE dll, const char* name, void* entry) {
  const FARPROC address = GetProcAddress(dll, name);
  memcpy(entry, &address, sizeof address);
  return address != NULL;
}

static BOOL LoadKovra(void) {
  const HMODULE dll = LoadLibraryA("Kovra.dll");
  /* The chain stops at the first missing export. The library is never unloaded, so the pointers
     hold until the process ends. */
  return dll && Bind(dll, "kovra4Read", &kovra.read) && Bind(dll, "kovra4Save", &kovra.save) &&
         Bind(dll, "kovra4AdjustBrightness", &kovra.lighten) &&
         Bind(dll, "kovra4Transform", &kovra.transform) &&
         Bind(dll, "kovra4Dib2PNG", &kovra.toPng) && Bind(dll, "kovra4PNG2Dib", &kovra.fromPng);
}

/* Kovra hands out packed bitmaps and takes whole files, so a bitmap needs a file header to go back
 * in. This frees the packed bitmap. */
static HGLOBAL ToBmpFile(HGLOBAL dib) {
  /* This may exceed the size that was asked for when the block was allocated, so the file can end
     in a few spare bytes. */
  const SIZE_T size = GlobalSize(dib);
  const HGLOBAL file = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPFILEHEADER) + size);
  if (file) {
    const BITMAPINFOHEADER* info = GlobalLock(dib);
    /* Up to 8 bits, the palette is taken to be full: 8 bits give 256 colors and pixels at 14 + 40
       + 1024 = 1078. With 24 bits there is no palette, and they start at 54. */
    const DWORD colors = info->biBitCount <= 8 ? 1u << info->biBitCount : 0;
    BITMAPFILEHEADER* header = GlobalLock(file);
    *header = (BITMAPFILEHEADER){
        .bfType = 'B' | 'M' << 8,
        .bfSize = (DWORD)(sizeof *header + size),
        .bfOffBits = (DWORD)(sizeof *header + sizeof *info + colors * sizeof(RGBQUAD))};
    memcpy(header + 1, info, size);
    GlobalUnlock(file);
    GlobalUnlock(dib);
  }
  /* The bitmap is freed even if the allocation failed, so callers must not touch it after this
     call whatever it returns. */
  GlobalFree(dib);
  return file;
}

/* Saves a packed bitmap as <output folder>/<name>-<ending>, and frees it. */
static BOOL Save(HGLOBAL dib, const char* name, const char* ending) {
  char path[MAX_PATH];
  const HGLOBAL file = ToBmpFile(dib);
  /* snprintf returns the length that the whole path needs, so a path that would be cut short fails
     here and is never written to. */
  const BOOL saved =
      snprintf(path, sizeof path, "%s/%s-%s", outputFolder, name, ending) < MAX_PATH &&
      kovra.save(file, path) == KOVRA_OK;
  GlobalFree(file);
  if (saved) printf("  %s\n", path);
  return saved;
}

static BOOL Process(const char* path) {
  char name[_MAX_FNAME];
  HGLOBAL dib, png = NULL;
  /* Only the base name is wanted, so the other parts get null and size 0: in/cat.jpg gives cat,
     and later cat-pale.png. A name too long for the buffer fails. */
  if (_splitpath_s(path, NULL, 0, NULL, 0, name, sizeof name, NULL, 0) != 0) return FALSE;
  if (kovra.read(path, &dib) != KOVRA_OK) return FALSE;

  const BITMAPINFOHEADER* info = GlobalLock(dib);
  /* The header counts pixels per meter, and an inch is 0.0254 meters: 3780 prints as 96. */
  printf("%s: %ld x %ld pixels of %d bits, %.0f dots per inch\n", path, info->biWidth,
         info->biHeight, info->biBitCount, info->biXPelsPerMeter * 0.0254);
  GlobalUnlock(dib);

  /* From here on dib no longer owns the picture. It is reused for each result, which Save frees
     before the next call overwrites it. */
  const HGLOBAL image = ToBmpFile(dib);
  /* Each call starts from the same image, not from the result before it, except that fromPng reads
     what toPng made. The first failure skips the rest. */
  const BOOL done = kovra.lighten(image, &dib, 0) == KOVRA_OK && Save(dib, name, "pale.png") &&
                    kovra.transform(image, &dib, 90, FALSE, FALSE) == KOVRA_OK &&
                    Save(dib, name, "turned.png") &&
                    kovra.transform(image, &dib, 15, TRUE, FALSE) == KOVRA_OK &&
                    Save(dib, name, "askew.png") && kovra.toPng(image, &png) == KOVRA_OK &&
                    kovra.fromPng(png, &dib) == KOVRA_OK && Save(dib, name, "copy.bmp");
  /* This is still null if the chain stopped before toPng, and GlobalFree accepts null. */
  GlobalFree(png);
  GlobalFree(image);
  return done;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: host OUTPUT_FOLDER FILE...\n", stderr);
    return 2;
  }
  if (!LoadKovra()) {
    fputs("Kovra.dll cannot be loaded\n", stderr);
    return 1;
  }
  outputFolder = argv[1];
  /* The result is ignored because the call also fails when the folder already exists. */
  CreateDirectoryA(outputFolder, NULL);

  int status = 0;
  for (int i = 2; i < argc; ++i) {
    /* A failed file does not stop the others, but it makes the exit status 1. */
    if (Process(argv[i])) continue;
    fprintf(stderr, "%s: failed\n", argv[i]);
    status = 1;
  }
  return status;
}
