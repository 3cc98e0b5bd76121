// Resource ids of the Lumeno 4200 resource library.
#pragma once

#define IDS_MODEL_NAME 1000
#define IDS_PASSCODE_DIGITS 1100
#define IDS_DOCUMENTS_FOLDER 20836
#define IDS_CHARSET 21090
#define IDS_FORMS_FOLDER 26105
#define IDS_FACE_NAME 50109
#define IDS_SIZE_MM 50126
#define IDS_SIZE_INCH 50127

#define IDB_MODEL 5000
