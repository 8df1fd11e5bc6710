// What the module asks of the page's JavaScript host (host/module.js): the
// browser's storage, pictures, sound and pages. Strings go as pointer and
// length into the module's memory.
#pragma once

#define TW_HOST(name) __attribute__((import_module("host"), import_name(#name)))

extern "C" {
// Standard error, a line at a time (the game's log and the driver's messages).
TW_HOST(err) void host_err(const char* text, int len);
// The driver's standard output (`dump`), a line at a time.
TW_HOST(out) void host_out(const char* text, int len);

// localStorage. get answers a NUL-terminated copy made with tw_alloc (the
// module frees it), or null when the key is absent; set answers 0 when the
// browser refused to store (full, or storage turned off).
TW_HOST(store_get) char* host_store_get(const char* key, int keyLen);
TW_HOST(store_set) int host_store_set(const char* key, int keyLen, const char* text, int len);
TW_HOST(store_remove) void host_store_remove(const char* key, int keyLen);

// Coverage 0..1 of art `id` at (u, v) across its box, from its alpha.
TW_HOST(art_coverage) double host_art_coverage(int id, double u, double v);
// Pictures made at run time, drawn later by id like any art.
TW_HOST(pic_flake)
void host_pic_flake(int id, int sample, double sampleW, double sampleH, double scale, double blur,
                    double w, double h, double originX, double originY);
TW_HOST(pic_bitmap) void host_pic_bitmap(int id, int w, int h, int colour);
TW_HOST(pic_draw_into)
void host_pic_draw_into(int bitmap, int art, double artW, double artH, double a, double b, double c,
                        double d, double tx, double ty);
TW_HOST(pic_copy) void host_pic_copy(int id, int art);
TW_HOST(pic_release) void host_pic_release(int id);

// Web Audio: the sounds made by tw_sound_pcm, started and stopped by name.
TW_HOST(sound_play) void host_sound_play(const char* name, int len, int loops);
TW_HOST(sound_stop_all) void host_sound_stop_all();

// A new tab at the address; with none (len 0) the page says no address is set.
TW_HOST(open_url) void host_open_url(const char* url, int len);
TW_HOST(keep_awake) void host_keep_awake(int on);
// The frame in the draw list goes onto the canvas now (a driver screenshot).
TW_HOST(screenshot) void host_screenshot(const char* file, int len);
}
