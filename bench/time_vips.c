/* Times the same work in libvips, on one thread and without its cache.
 *
 *   time_vips read|png|rotate|lighten FILE RUNS
 *
 * Prints the best time in milliseconds.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vips/vips.h>

enum { kPngLevel = 5 };

/* Only "read" opens the path, so that its time includes reading the file; the others decode the
   bytes that main loaded beforehand. A rotation needs the pixels out of row order, which
   sequential access does not allow. */
static VipsImage* Open(const char* work, const char* path, const char* bytes, size_t size) {
  const VipsAccess access =
      strcmp(work, "rotate") == 0 ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL;
  if (strcmp(work, "read") == 0) return vips_image_new_from_file(path, "access", access, NULL);
  return vips_image_new_from_buffer(bytes, size, "", "access", access, NULL);
}

/* The whole result in one block; null on failure. */
static void* Work(const char* work, VipsImage* image) {
  /* This stays null if the PNG save fails, so the status of that call needs no check. */
  void* output = NULL;
  size_t size;
  if (strcmp(work, "read") == 0) return vips_image_write_to_memory(image, &size);
  if (strcmp(work, "png") == 0) {
    vips_pngsave_buffer(image, &output, &size, "compression", kPngLevel, NULL);
    return output;
  }

  /* D270 turns clockwise, which is a quarter turn counterclockwise. The linear step computes 1.38
     * value + 96 and clips it to a byte: 100 becomes 234, and from 116 up all become 255. */
  VipsImage* result;
  const int failed = strcmp(work, "rotate") == 0
                         ? vips_rot(image, &result, VIPS_ANGLE_D270, NULL)
                         : vips_linear1(image, &result, 1.38, 96, "uchar", TRUE, NULL);
  if (failed) return NULL;
  output = vips_image_write_to_memory(result, &size);
  g_object_unref(result);
  return output;
}

int main(int argc, char** argv) {
  char* bytes;
  size_t size;
  if (argc != 4 || VIPS_INIT(argv[0]) || !g_file_get_contents(argv[2], &bytes, &size, NULL))
    return 2;
  vips_concurrency_set(1);
  /* With the cache on, later runs could be given the first run's result, and the best time would
     be that of a lookup. */
  vips_cache_set_max(0);

  gint64 best = G_MAXINT64;
  for (int run = 0; run < atoi(argv[3]); ++run) {
    const gint64 start = g_get_monotonic_time();
    /* Opening must be timed too. libvips works on demand, so much of the decoding happens only
       when Work asks for the output. */
    VipsImage* image = Open(argv[1], argv[2], bytes, size);
    void* output = image ? Work(argv[1], image) : NULL;
    if (!output) vips_error_exit(NULL);
    g_object_unref(image);
    const gint64 time = g_get_monotonic_time() - start;
    if (time < best) best = time;
    g_free(output);
  }
  /* The clock counts microseconds: 2500 prints as 2.5. */
  printf("%f\n", (double)best / 1000);
  return 0;
}
