#pragma once
// A character of the snake tests' lessons: only its character and its tone-number pinyin.

#include "app/backend/schema/structs/zi_data_struct.h"

namespace quillon::test {

inline ZiDataStruct snakeZi(const char* zi, const char* pinyin) {
    ZiDataStruct d;
    d.setZi(QString::fromUtf8(zi));
    d.setPinyin(QString::fromUtf8(pinyin));
    return d;
}

}  // namespace quillon::test
