// The end-user licence agreement, English and Japanese, paragraph by paragraph.
#include "app/online/aboutTexts.h"

namespace tevro {
namespace {

using Kind = AgreementParagraph::Type;

// Builds the English agreement as a flat list in display order: the title, one introduction, then
// 22 sections of one heading and one body each, 46 paragraphs in all. Section n therefore has its
// heading at index 2n and its body at 2n+1; section 9 sits at 18 and 19. The section numbers are
// typed into the heading texts and not computed, so adding or removing a section means renumbering
// the later headings by hand, and doing the same in japaneseAgreement() to keep the two languages
// in step.
std::vector<AgreementParagraph> englishAgreement() {
    // Neighbouring string literals are joined by the compiler with nothing between them, so each
    // fragment that continues on the next line ends in a space; without it two words would run
    // together. Several sections describe the program itself: updates install only by choice and
    // after a signature check, designs are not sent out, component licences are on a tab of the
    // About dialog, and the contact page opens from there. A change to one of those features calls
    // for a change to its section in both languages.
    return {
        {Kind::Title, "Tevrona Desktop V4 End-User License Agreement"},
        {Kind::Body, "This End-User License Agreement (\"Agreement\") is made between you and VANQ (\"we\", \"us\") "
                     "and governs your use of Tevrona Desktop V4 (\"the Software\"). By installing or using the "
                     "Software you agree to this Agreement. If you do not agree, do not install or use it."},
        {Kind::Heading, "1. Definitions"},
        {Kind::Body, "\"Software\" means the program, its embedded files, its documentation and any update we "
                     "provide. \"Designs\" means the projects, drawings, cut lists and exports you make with it."},
        {Kind::Heading, "2. Grant of License"},
        {Kind::Body, "We grant you a personal, non-exclusive, non-transferable licence to install and use the "
                     "Software for your own private or business purposes under the terms of this Agreement."},
        {Kind::Heading, "3. Installation and Use"},
        {Kind::Body, "You may install the Software on the computers you own or control. Each copy must keep "
                     "this Agreement and all notices of rights that come with it."},
        {Kind::Heading, "4. Restrictions"},
        {Kind::Body, "You may not sell, rent, lend or sublicense the Software, remove its notices, or reverse "
                     "engineer, decompile or disassemble it, except where the law allows this in spite of this "
                     "restriction."},
        {Kind::Heading, "5. Ownership"},
        {Kind::Body, "The Software is licensed, not sold. We and our licensors keep all rights, title and "
                     "interest in it, including every copyright, trademark and other intellectual property right."},
        {Kind::Heading, "6. Your Designs"},
        {Kind::Body, "Your Designs belong to you. We claim no rights in them. You are responsible for keeping "
                     "copies of your files; the Software's backups are a help, not a guarantee."},
        {Kind::Heading, "7. Online Services"},
        {Kind::Body, "The Software can show news, videos, samples and community posts from our web site and "
                     "from outside services. Those services may change or end at any time and are subject to "
                     "their own terms."},
        {Kind::Heading, "8. Updates"},
        {Kind::Body, "The Software may tell you when a new version is published. An update is installed only "
                     "when you choose to install it and only after its signature has been verified."},
        {Kind::Heading, "9. Third-Party Software"},
        {Kind::Body, "The Software contains open-source components. Each is licensed under its own licence, "
                     "listed on the Licenses tab of the About dialog, and those licences prevail for those "
                     "components."},
        {Kind::Heading, "10. Privacy"},
        {Kind::Body, "The Software does not send your Designs to us. The system information shown in the About "
                     "dialog leaves your computer only when you copy it and send it yourself."},
        {Kind::Heading, "11. Fees"},
        {Kind::Body, "The Software is provided free of charge unless we tell you otherwise in writing before "
                     "you obtain it."},
        {Kind::Heading, "12. Disclaimer of Warranty"},
        {Kind::Body, "The Software is provided \"as is\", without warranty of any kind, express or implied, "
                     "including warranties of merchantability, fitness for a particular purpose and "
                     "non-infringement."},
        {Kind::Heading, "13. Limitation of Liability"},
        {Kind::Body, "To the extent the law permits, we are not liable for any indirect, incidental, special or "
                     "consequential damage, or for loss of data, profit or business, arising from the use of or "
                     "the inability to use the Software."},
        {Kind::Heading, "14. Safety of Built Furniture"},
        {Kind::Body, "Sizes, cut lists, deflection figures and other results are estimates. Check every design "
                     "yourself before you build it, and follow the safety rules of your tools and materials."},
        {Kind::Heading, "15. Indemnification"},
        {Kind::Body, "You agree to hold us harmless from claims of third parties that arise from your breach of "
                     "this Agreement or from Designs you publish."},
        {Kind::Heading, "16. Export"},
        {Kind::Body, "You agree to comply with every export law and regulation that applies to the Software."},
        {Kind::Heading, "17. Term and Termination"},
        {Kind::Body, "This Agreement is in force until it ends. It ends at once if you breach it; you then stop "
                     "using the Software and delete every copy of it."},
        {Kind::Heading, "18. Changes to This Agreement"},
        {Kind::Body, "We may change this Agreement with a new version of the Software. The changed Agreement "
                     "applies to the versions that come with it."},
        {Kind::Heading, "19. Severability"},
        {Kind::Body, "If any provision of this Agreement is held invalid, the other provisions remain in force."},
        {Kind::Heading, "20. Entire Agreement"},
        {Kind::Body, "This Agreement is the entire agreement between you and us about the Software and replaces "
                     "any earlier understanding."},
        {Kind::Heading, "21. Governing Law and Jurisdiction"},
        {Kind::Body, "This Agreement is governed by the laws of Japan. The Tokyo District Court has exclusive "
                     "jurisdiction in the first instance over any dispute arising from it."},
        {Kind::Heading, "22. Contact"},
        {Kind::Body, "Questions about this Agreement can be sent to us through the contact page of our web "
                     "site, which the About dialog opens."},
    };
}

// Builds the Japanese agreement with the same title, introduction and 22 heading and body pairs as
// englishAgreement(), so indexes 0 to 45 correspond between the languages. One more body follows
// at index 46, the supplementary provision that says when the agreement takes effect, which has no
// English counterpart. The lists thus hold 47 and 46 paragraphs, and code that walks both by one
// index must stop at the shorter. The extra paragraph comes without a heading, so a body does not
// always follow a heading directly.
std::vector<AgreementParagraph> japaneseAgreement() {
    // The fragments are joined directly here too, but Japanese puts no spaces between words, so
    // the breaks may fall inside a sentence and need no trailing blank. The literals are written
    // as plain characters, so the file must be saved and compiled as UTF-8 or the text comes out
    // garbled. The product name with its major version is typed into the title and the
    // introduction, as in the English list, and does not follow the program's configured version.
    // The section on third-party software quotes the Japanese label of the licence tab, which has
    // to match what the dialog shows.
    return {
        {Kind::Title, "Tevrona Desktop V4 使用許諾契約書"},
        {Kind::Body, "本使用許諾契約書（以下「本契約」）は、お客様と VANQ（以下「当社」）との間で、Tevrona Desktop V4"
                     "（以下「本ソフトウェア」）の使用について定めるものです。本ソフトウェアをインストールまたは使用することにより、"
                     "お客様は本契約に同意したものとみなされます。同意されない場合は、インストールおよび使用をしないでください。"},
        {Kind::Heading, "第1条（定義）"},
        {Kind::Body, "「本ソフトウェア」とは、プログラム、組み込まれたファイル、説明書および当社が提供する更新をいいます。"
                     "「デザイン」とは、お客様が本ソフトウェアで作成したプロジェクト、図面、木取り表および書き出したファイルをいいます。"},
        {Kind::Heading, "第2条（使用許諾）"},
        {Kind::Body, "当社はお客様に対し、本契約の条件に従い、私的または業務上の目的で本ソフトウェアをインストールし使用する、"
                     "個人的、非独占的かつ譲渡不能な権利を許諾します。"},
        {Kind::Heading, "第3条（インストールと使用）"},
        {Kind::Body, "お客様は、ご自身が所有または管理するコンピューターに本ソフトウェアをインストールできます。"
                     "各複製には本契約および付属する権利表示をすべて残してください。"},
        {Kind::Heading, "第4条（禁止事項）"},
        {Kind::Body, "お客様は、本ソフトウェアの販売、貸与、再許諾、権利表示の削除、ならびにリバースエンジニアリング、"
                     "逆コンパイルおよび逆アセンブルをしてはなりません。ただし、法令によりこの制限にかかわらず認められる場合を除きます。"},
        {Kind::Heading, "第5条（権利の帰属）"},
        {Kind::Body, "本ソフトウェアは使用を許諾するものであり、販売するものではありません。本ソフトウェアに関する著作権、"
                     "商標権その他一切の知的財産権は、当社および当社のライセンサーに帰属します。"},
        {Kind::Heading, "第6条（お客様のデザイン）"},
        {Kind::Body, "デザインはお客様に帰属し、当社はいかなる権利も主張しません。ファイルの控えはお客様ご自身で保管してください。"
                     "本ソフトウェアのバックアップは補助であり、保証ではありません。"},
        {Kind::Heading, "第7条（オンラインサービス）"},
        {Kind::Body, "本ソフトウェアは、当社のウェブサイトおよび外部サービスのお知らせ、動画、サンプル、コミュニティ投稿を"
                     "表示することがあります。これらのサービスは予告なく変更または終了することがあり、それぞれの規約に従います。"},
        {Kind::Heading, "第8条（アップデート）"},
        {Kind::Body, "本ソフトウェアは、新しいバージョンの公開をお知らせすることがあります。アップデートは、お客様がインストールを"
                     "選んだときに限り、署名の検証が済んだ後にのみインストールされます。"},
        {Kind::Heading, "第9条（第三者のソフトウェア）"},
        {Kind::Body, "本ソフトウェアにはオープンソースの構成要素が含まれます。各構成要素にはそれぞれのライセンスが適用され、"
                     "その一覧はバージョン情報ダイアログの「ライセンス情報」タブにあります。当該構成要素については、そのライセンスが優先します。"},
        {Kind::Heading, "第10条（プライバシー）"},
        {Kind::Body, "本ソフトウェアがお客様のデザインを当社に送信することはありません。バージョン情報ダイアログのシステム情報は、"
                     "お客様ご自身がコピーして送信した場合にのみコンピューターの外に出ます。"},
        {Kind::Heading, "第11条（料金）"},
        {Kind::Body, "本ソフトウェアは、入手前に当社が書面で別段の定めをお知らせした場合を除き、無償で提供されます。"},
        {Kind::Heading, "第12条（保証の否認）"},
        {Kind::Body, "本ソフトウェアは「現状のまま」提供され、商品性、特定目的への適合性および権利非侵害を含め、"
                     "明示または黙示を問わず、いかなる保証もいたしません。"},
        {Kind::Heading, "第13条（責任の制限）"},
        {Kind::Body, "法令が許す限り、当社は、本ソフトウェアの使用または使用不能から生じた間接損害、付随的損害、特別損害、"
                     "結果的損害、ならびにデータ、利益または事業の損失について責任を負いません。"},
        {Kind::Heading, "第14条（製作する家具の安全）"},
        {Kind::Body, "寸法、木取り表、たわみの計算その他の結果は目安です。製作の前にすべてのデザインをご自身で確認し、"
                     "工具および材料の安全上の注意に従ってください。"},
        {Kind::Heading, "第15条（補償）"},
        {Kind::Body, "お客様による本契約の違反、またはお客様が公開したデザインに起因して第三者から請求を受けた場合、"
                     "お客様は当社に損害を与えないものとします。"},
        {Kind::Heading, "第16条（輸出）"},
        {Kind::Body, "お客様は、本ソフトウェアに適用されるすべての輸出関連法令を遵守するものとします。"},
        {Kind::Heading, "第17条（契約期間と終了）"},
        {Kind::Body, "本契約は終了するまで有効です。お客様が本契約に違反した場合、本契約は直ちに終了し、お客様は本ソフトウェアの"
                     "使用を中止し、すべての複製を削除するものとします。"},
        {Kind::Heading, "第18条（本契約の変更）"},
        {Kind::Body, "当社は、本ソフトウェアの新しいバージョンとともに本契約を変更することがあります。変更後の契約は、"
                     "それに付属するバージョンに適用されます。"},
        {Kind::Heading, "第19条（分離可能性）"},
        {Kind::Body, "本契約のいずれかの規定が無効とされた場合でも、その他の規定は引き続き有効とします。"},
        {Kind::Heading, "第20条（完全合意）"},
        {Kind::Body, "本契約は、本ソフトウェアに関するお客様と当社との完全な合意であり、これ以前の一切の了解に優先します。"},
        {Kind::Heading, "第21条（準拠法と管轄）"},
        {Kind::Body, "本契約は日本法に準拠します。本契約に起因する紛争については、東京地方裁判所を第一審の専属的合意管轄裁判所とします。"},
        {Kind::Heading, "第22条（お問い合わせ）"},
        {Kind::Body, "本契約に関するお問い合わせは、バージョン情報ダイアログから開く当社ウェブサイトのお問い合わせページからお送りください。"},
        {Kind::Body, "附則　本契約は 2026 年 1 月 1 日から施行します。"},
    };
}

}  // namespace

// Gives access to both agreements through one shared object. It is a function in spite of its
// upper-case name, so callers need the parentheses. Nothing is built until the first call; after
// that every call returns the same object without creating any paragraphs. Being inside a function
// also makes it usable from the initialisation of other globals, where a plain global in this file
// might not have been constructed yet.
const LicenseAgreementTexts& LICENSE_AGREEMENT_TEXTS() {
    // The language guarantees that this initialisation runs once, even when several threads make
    // the first call together. The texts are given by position, English first and Japanese second.
    // Both builders return the same type, so swapping them would still compile and each language
    // would show the other's agreement.
    static const LicenseAgreementTexts texts{englishAgreement(), japaneseAgreement()};
    // The reference stays valid until static objects are destroyed at program exit. Callers can
    // hold it by const reference and avoid copying the 93 paragraphs, and they cannot change the
    // texts through it.
    return texts;
}

}  // namespace tevro
