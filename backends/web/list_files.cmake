# Writes the lists of art and layout files the page fetches at start-up
# (a static server cannot list a folder).
file(GLOB_RECURSE arts RELATIVE ${ROOT}/art ${ROOT}/art/*.svg)
list(SORT arts)
file(GLOB layouts RELATIVE ${ROOT}/layout ${ROOT}/layout/*.json)
list(SORT layouts)
string(JOIN "\",\n\"" art_list ${arts})
string(JOIN "\",\n\"" layout_list ${layouts})
file(WRITE ${ROOT}/files.json "{\"art\": [\n\"${art_list}\"],\n\"layout\": [\n\"${layout_list}\"]}\n")
