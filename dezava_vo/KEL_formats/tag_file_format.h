#ifndef DEZAVA_VO_TAG_FILE_FORMAT_H
#define DEZAVA_VO_TAG_FILE_FORMAT_H

// The words of the tag point file layout, shared by its reader and writer.

constexpr char TAG_FILE_HEADER[] = "KEL Tag Point File";
constexpr char VOLUMES_STRING[] = "Volumes";
constexpr char TAG_POINTS_STRING[] = "Points";

#endif
