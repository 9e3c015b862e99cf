/* Kovra.dll: opens, reads, converts, adjusts and saves raster images.
 *
 * Every function uses the standard calling convention and is exported under its plain name and at
 * the ordinal given here. It runs to its end on the caller's thread and lets no exception out. Any
 * number of threads may call at once. Text is zero-terminated and in the system code page.
 *
 * Images come in as a global-memory block, movable or fixed, that holds the complete bytes of an
 * image file. The format is told from the content, so a bitmap needs its "BM" file header: a packed
 * bitmap that a function handed out goes back in with a BITMAPFILEHEADER in front, as README.md
 * shows, and without one the call fails. Metafiles, WBMP and AVI cannot come in a block. The block
 * stays the caller's, and is neither changed nor freed.
 *
 * Images go out as a packed device-independent bitmap in a new movable block, which the caller
 * frees with GlobalFree:
 *
 *   BITMAPINFOHEADER  40 bytes. 1, 8 or 24 bits per pixel, BI_RGB, a positive height; biSizeImage
 *                     and the resolution in pixels per metre are filled in, biClrUsed is 0
 *   colour table      RGBQUAD entries: 2 for 1 bit (black, white), 256 for 8 bits, none for 24
 *   rows              from the bottom up, each padded with zeros to a multiple of 4 bytes
 *   spare             4 bytes of zeros
 *
 * There is no file header, and no transparency. A call that fails hands out no block and leaves the
 * caller's variable as it was.
 */
#ifndef KOVRA_H
#define KOVRA_H

#ifdef _WIN32
#include <windows.h>
#define KOVRA_CALL __stdcall
#else
/* The library's own tests also run outside Windows. */
typedef void* HGLOBAL;
typedef void* HWND;
#define KOVRA_CALL
#endif

/* The results of the functions that take or give an image. */
#define KOVRA_OK 0
#define KOVRA_FAILED (-1)

/* The results of the functions that ask the user for a file to open. */
#define KOVRA_CHOSEN 1
#define KOVRA_NOT_CHOSEN 0

/* The bytes that a buffer for a file name must hold, its terminating zero included. */
#define KOVRA_NAME_SIZE 261

#ifdef __cplusplus
extern "C" {
#endif

/* Ordinal 10. Reads the file, or the "http://" address, into a packed bitmap. The extension alone
 * names a file's format, as README.md lists them; of several pages or frames the first is read.
 *
 * A read from an address is bounded. The server must take the connection within 30 seconds, and
 * the whole read, redirections and transfer included, must end within 120 seconds. At most 10
 * redirections are followed, each to an "http://" or "https://" address. A body larger than the
 * largest packed bitmap the library hands out (4,294,967,295 bytes, and 2,147,418,112 in the 32-bit
 * build, which can hold no larger block) is refused as soon as it is announced or received. A read
 * that passes a bound fails at once, and keeps nothing. Once it has read from an address, the
 * library stays loaded until the process ends, since the system's internet service may still call
 * into it. */
int KOVRA_CALL kovra4Read(const char* fileName, HGLOBAL* dib);

/* Ordinal 6. Writes the image, the bytes of a whole file (a packed bitmap needs its file header),
 * to a file in the format that the extension names; README.md lists the extensions. An extension
 * that names no format written fails. On failure an existing file stays as it was, unless its
 * folder allows no new file beside it. */
int KOVRA_CALL kovra4Save(HGLOBAL image, const char* fileName);

/* Ordinal 8. Gives a pale, 24-bit form of the image, the bytes of a whole file (a packed bitmap
 * needs its file header), fit to be a background: its contrast is lowered and its brightness raised
 * by a fixed amount. `unused` is not read. */
int KOVRA_CALL kovra4AdjustBrightness(HGLOBAL image, HGLOBAL* dib, int unused);

/* Ordinal 9. Turns the image, the bytes of a whole file (a packed bitmap needs its file header),
 * counter-clockwise by `angle` degrees, then exchanges left and right if
 * `mirror` is not 0, then top and bottom if `flip` is not 0. A multiple of 90 degrees is exact; any
 * other angle enlarges the canvas and leaves its corners white. */
int KOVRA_CALL kovra4Transform(HGLOBAL image, HGLOBAL* dib, int angle, int mirror, int flip);

/* Ordinal 2. Converts the image, the bytes of a whole file in any format (a packed bitmap needs its
 * file header), to the bytes of a PNG file. The new movable block
 * has exactly their size, and the caller frees it with GlobalFree. */
int KOVRA_CALL kovra4Dib2PNG(HGLOBAL image, HGLOBAL* png);

/* Ordinal 1. Converts the bytes of a PNG file, and of no other format, to a packed bitmap. */
int KOVRA_CALL kovra4PNG2Dib(HGLOBAL png, HGLOBAL* dib);

/* The other four show a dialog that is modal to `owner`, so their thread must be able to own
 * windows. It may be in a COM apartment of either kind, or in none, and stays so; the current
 * folder stays as it was too.
 *
 * `fileName` is a buffer of KOVRA_NAME_SIZE bytes. It holds the name to propose, or an empty text,
 * and changes only when a file is chosen. A name that is too long for it, or that the code page
 * cannot express, is given in its short form; if that does not help, the call fails. `initialDir`
 * may be empty or null. */

/* Ordinal 7. Asks for a graphics file, with the dialog of lmopen.dll or, where that is absent, with
 * the system's, which proposes no name. lmopen.dll is never taken from the current folder. Without
 * `initialDir` the dialog opens in the graphics folder of edition 0. */
int KOVRA_CALL kovra4Open(HWND owner, char* fileName, const char* initialDir, int unused1,
                          int unused2, int unused3);

/* Ordinal 4. The same as kovra4Open when `useImageDialog` is 0. Otherwise it asks with a dialog
 * that lists metafiles and previews the selected image. If `showGallery` is not 0 the dialog has a
 * button that does what kovra4OpenClipart does; a pick there, or a failure of the browser, ends the
 * call. */
int KOVRA_CALL kovra4OpenMAX(HWND owner, char* fileName, const char* initialDir, int edition,
                             int clipArtParam, int showGallery, int useImageDialog);

/* Ordinal 5. Runs the clip-art browser, the COM class lmclipart5.ClipArtBrowser, on the clip art of
 * an installed edition (0 to 10), and passes `clipArtParam` on to it. `fileName` is only written.
 */
int KOVRA_CALL kovra4OpenClipart(HWND owner, char* fileName, int edition, int clipArtParam);

/* Ordinal 3. Asks for a name and for the options of its format, then does what kovra4Save does with
 * the image, the bytes of a whole file (a packed bitmap needs its file header). The JPEG quality
 * starts at 100. Gives KOVRA_FAILED alike when the user cancels and when the save fails, and
 * without any dialog when the block holds no image. After a failed save the buffer holds the chosen
 * name. */
int KOVRA_CALL kovra4SaveEx(HGLOBAL image, HWND owner, char* fileName, const char* initialDir);

#ifdef __cplusplus
}
#endif

#endif
