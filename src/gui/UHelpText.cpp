/*
 * Builds the help text for the search page's help command. It is one UTF-8 string about the tabs,
 * keys, data folder and daily watch timer, with the data folder and the contact address spliced
 * into it.
 */
#include "UHelpText.h"

#include "KorvantaSettings.h"

std::string HelpText(const std::string& dataFolder) {
  // An empty folder, as when HOME is unset, puts the reason in the folder's place, so the sentence
  // after 数据保存在 still reads.
  const std::string folder =
      dataFolder.empty() ? std::string(u8"（未设置 HOME，无处保存）") : dataFolder;
  // The first literal is wrapped in std::string so each following + joins strings rather than
  // pointers. Adjacent u8 literals merge at compile time into one literal.
  return std::string(
             u8"Korvanta 同时在多个招聘网站上按城市和职位关键字搜索职位，每个职位显示为一张卡片。\n"
             u8"\n"
             u8"【查询】填写城市和职位关键字，勾选网站并填写各自的页数，点“搜索”。"
             u8"卡片上：“快速查看”显示职位说明；“浏览器查看”在【浏览器】中打开职位网页；"
             u8"“保存”把职位加入【保存】的列表；“不感兴趣”把职位放到一边；"
             u8"在卡片上点右键，可直接设置职位状态。"
             u8"结果上方的一栏可只看新职位、每个职位只显示一次、按日期排序、隐藏不感兴趣的职位，"
             u8"“屏蔽词”隐藏标题或公司含有这些词的职位。\n"
             u8"【我的搜索】（查询页右侧，可拖动分隔条调整宽度）“收藏此搜索”记下当前的搜索条件；"
             u8"单击选中，双击或按 Enter 运行；“重命名”“删除”作用于选中的一项，"
             u8"删除后可点“撤销”或按 Ctrl+Z 恢复。\n"
             u8"【浏览器】显示用“浏览器查看”打开的职位网页。\n"
             u8"【保存】保存的职位列表，可在每个职位下写理由；上方的“保存”按钮把列表导出为网页"
             u8"（*.html）。列表只在本窗口中，关闭窗口前请导出。\n"
             u8"【跟踪】有状态的职位（已保存、已投递、面试、录用、不合适、不感兴趣）："
             u8"点右键设置状态，选中后再单击可修改状态或备注，双击打开职位网页，“导出”另存为 CSV "
             u8"文件。\n"
             u8"\n"
             u8"按键：\n"
             u8"Enter：在城市或关键字框中开始搜索；在我的搜索中运行选中的搜索。\n"
             u8"Escape：关闭查找栏或快速查看。\n"
             u8"Ctrl+F：在查询页中查找文字（Enter 找下一个）。\n"
             u8"\n"
             u8"数据保存在 ") +
         folder +
         u8"（即 $XDG_DATA_HOME/Korvanta，未设置 XDG_DATA_HOME 时为 "
         u8"~/.local/share/Korvanta）：职位记录、我的搜索、职位状态、窗口的大小和位置，"
         u8"以及未导出的保存列表的恢复文件。\n"
         u8"\n"
         u8"每日自动搜索：在终端中执行\n"
         u8"    systemctl --user enable --now korvanta-watch.timer\n"
         u8"之后每天 9:00 和 17:00 前后运行我的搜索中的全部搜索，发现新职位时发出桌面通知，"
         u8"点击通知即打开本窗口显示新职位。关闭：\n"
         u8"    systemctl --user disable --now korvanta-watch.timer\n"
         u8"\n"
         u8"联系邮箱：" +
         korvanta_settings::kContactAddress;
}
