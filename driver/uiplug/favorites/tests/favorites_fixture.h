// What the favorites' tests add to the sample's description: the favourite
// in use as the favourites selector keeps it.
#pragma once

namespace favorites_test {

inline constexpr char kSelection[] = R"(
*Feature: FavoriteCurrentSelName
{
    *OEMDataType: TEMPORARY
    *DataType: STR(64)
    *InputType: Text
    *MaxLength: 63
    *DefaultOption: ""
}
*Feature: FavoriteCurrentSelID
{
    *OEMDataType: TEMPORARY
    *InputType: Integer
    *MinValue: 0
    *MaxValue: 65535
    *DefaultOption: "1"
}
*Feature: IsFavoriteChanged
{
    *OEMDataType: TEMPORARY
    *InputType: PickOne
    *DefaultOption: True
    *Option: False
    *Option: True
}
)";

}  // namespace favorites_test
