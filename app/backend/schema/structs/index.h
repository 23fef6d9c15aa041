#pragma once
// All schema structs of the app.

#include "app/backend/schema/structs/ali_cloud_token_struct.h"
#include "app/backend/schema/structs/azure_evaluation_result_struct.h"
#include "app/backend/schema/structs/book_struct.h"
#include "app/backend/schema/structs/cloud_signed_struct.h"
#include "app/backend/schema/structs/completion_stat_struct.h"
#include "app/backend/schema/structs/gpt_evaluate_result_struct.h"
#include "app/backend/schema/structs/lesson_struct.h"
#include "app/backend/schema/structs/n_best_struct.h"
#include "app/backend/schema/structs/question_item_struct.h"
#include "app/backend/schema/structs/scores_struct.h"
#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/backend/schema/structs/student_result_struct.h"
#include "app/backend/schema/structs/video_assessment_result_struct.h"
#include "app/backend/schema/structs/video_question_feedback_struct.h"
#include "app/backend/schema/structs/video_question_struct.h"
#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/backend/schema/structs/zi_struct.h"

// The list readers, the read error and the number text form.
#include "app/backend/schema/util/number_format.h"
#include "app/backend/schema/util/struct_lists.h"
#include "app/backend/schema/util/struct_read_error.h"
